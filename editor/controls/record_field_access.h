#pragma once
// Reading and writing a record field by its place in the field table, for the code that
// walks the control table. The places are resolved at compile time (control_fields.h).

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/params_fields.h"
#include "engine/params_record.h"

namespace quintaro {

struct TFieldRef {
  int offset = -1;  // -1: no field
  FieldType type = FieldType::Integer;
  constexpr bool Exists() const { return offset >= 0; }
};

constexpr TFieldRef FieldRef(std::string_view path) {
  if (path.empty()) return {};
  const std::optional<FieldLocation> location = LocateRecordField(path);
  if (!location) return {};
  return {location->offset, location->type};
}

inline std::int32_t ReadInteger(const TLomoProcessorParamsV2& record, TFieldRef field) {
  std::int32_t value = 0;
  std::memcpy(&value, RecordBytes(record).data() + field.offset, sizeof value);
  return value;
}

inline void WriteInteger(TLomoProcessorParamsV2& record, TFieldRef field, std::int32_t value) {
  std::memcpy(RecordBytes(record).data() + field.offset, &value, sizeof value);
}

inline std::uint8_t ReadByte(const TLomoProcessorParamsV2& record, TFieldRef field) {
  return RecordBytes(record)[static_cast<std::size_t>(field.offset)];
}

inline void WriteByte(TLomoProcessorParamsV2& record, TFieldRef field, std::uint8_t value) {
  RecordBytes(record)[static_cast<std::size_t>(field.offset)] = value;
}

}  // namespace quintaro
