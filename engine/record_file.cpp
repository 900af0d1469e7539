/*
 * Turns record files into current records and back, with the byte count as the only sign of the
 * layout. Reading checks the size on disk first, then parses the loaded bytes, copying new records
 * and converting old ones; writing always produces the new layout.
 */
#include "engine/record_file.h"

#include <cstring>
#include <system_error>

#include "engine/params_record_v1.h"
#include "platform/atomic_file.h"

namespace quintaro {

RecordFileKind RecordFileKindOfSize(std::uintmax_t size) {
  // The new layout is tried first, which settles sizes that fit both: 65,880 bytes are read as 61
  // new records, not as 135 old ones.
  if (size % kRecordSizeV2 == 0) return RecordFileKind::NewRecords;
  if (size % kRecordSizeV1 == 0) return RecordFileKind::OldRecords;
  return RecordFileKind::NotARecordFile;
}

RecordFileContent ParseRecordFile(std::string_view bytes, const TLomoProcessorParamsV2& fillBase) {
  RecordFileContent content;
  content.kind = RecordFileKindOfSize(bytes.size());
  switch (content.kind) {
    case RecordFileKind::NewRecords:
      content.records.resize(bytes.size() / kRecordSizeV2);
      // Copying byte by byte avoids reading records in place, where the text buffer may not be
      // aligned for them.
      for (std::size_t i = 0; i < content.records.size(); ++i)
        std::memcpy(&content.records[i], bytes.data() + i * kRecordSizeV2, kRecordSizeV2);
      break;
    case RecordFileKind::OldRecords:
      // Each slot starts as `fillBase`, so whatever the conversion does not set keeps that value.
      content.records.assign(bytes.size() / kRecordSizeV1, fillBase);
      for (std::size_t i = 0; i < content.records.size(); ++i) {
        TLomoProcessorParamsV1 old;
        std::memcpy(old.Bytes.data(), bytes.data() + i * kRecordSizeV1, kRecordSizeV1);
        ConvertLomoProcessorParamsV1ToV2(old, content.records[i]);
      }
      break;
    case RecordFileKind::NotARecordFile:
      break;
  }
  return content;
}

RecordFileContent ReadRecordFile(const std::filesystem::path& path,
                                 const TLomoProcessorParamsV2& fillBase) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || RecordFileKindOfSize(size) == RecordFileKind::NotARecordFile) return {};
  // The kind is decided again from the bytes actually read, so a file that changed size since the
  // check is still parsed by its real length.
  return ParseRecordFile(ReadWholeFile(path, kMaxRecordFileBytes), fillBase);
}

std::string SerializeRecords(std::span<const TLomoProcessorParamsV2> records) {
  std::string bytes(records.size() * kRecordSizeV2, '\0');
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(bytes.data() + i * kRecordSizeV2, &records[i], kRecordSizeV2);
  return bytes;
}

void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const TLomoProcessorParamsV2> records) {
  WriteFileAtomically(path, SerializeRecords(records));
}

}  // namespace quintaro
