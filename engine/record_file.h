#pragma once
// Record files (presets, templates, edit histories): records back to back, no header, no
// trailer. The size alone decides the kind: a multiple of 1080 (0 included) holds new
// records, else a multiple of 488 old ones (converted on reading), else it is no record file.
// Every reader of such files goes through here.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/params_record.h"

namespace quintaro {

enum class RecordFileKind { NewRecords, OldRecords, NotARecordFile };

RecordFileKind RecordFileKindOfSize(std::uintmax_t size);

struct RecordFileContent {
  RecordFileKind kind = RecordFileKind::NotARecordFile;
  // New records as stored (padding and odd Boolean bytes included); old ones converted.
  std::vector<TLomoProcessorParamsV2> records;
};

// The records of a file's bytes. Each old record is converted into a copy of `fillBase`,
// whose fields beyond the old layout (spare Integers, padding) it keeps.
RecordFileContent ParseRecordFile(std::string_view bytes,
                                  const TLomoProcessorParamsV2& fillBase = {});

// The largest record file read: an edit history of some sixty thousand steps.
inline constexpr std::uintmax_t kMaxRecordFileBytes = std::uintmax_t{64} << 20;

// Reads a record file; a file that is missing or whose size cannot be read counts as not a
// record file. Throws std::runtime_error naming the file when its content cannot be read,
// FileTooLarge (platform/atomic_file.h) unread when it is larger than the limit above.
RecordFileContent ReadRecordFile(const std::filesystem::path& path,
                                 const TLomoProcessorParamsV2& fillBase = {});

// The bytes of a file holding `records` (1080 bytes each, as they are).
std::string SerializeRecords(std::span<const TLomoProcessorParamsV2> records);

// Writes `records` as a record file, atomically (the old file survives a failed write).
void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const TLomoProcessorParamsV2> records);

}  // namespace quintaro
