#pragma once
// The record the 1:1 detail view renders: the working record with the effects that belong
// to the whole picture switched off (the field table's whole-picture column: flashes,
// vignette, quatro, film, ghost, scratches, deep sky, lens flare), since on a crop they would
// fall in the wrong place. The flashes are drawn by their strength, whatever their switches
// say, so their strengths are set to nothing as well.

#include <cstdint>

#include "engine/film/flash_colours.h"
#include "engine/params_fields.h"
#include "engine/params_record.h"

namespace quintaro {

// The offsets of the whole-picture switches, each a one-byte Boolean.
inline constexpr auto kWholePictureSwitches = RecordFieldOffsetsWith<&RecordField::wholePicture>();
static_assert([] {
  for (const RecordField& f : kRecordFields)
    if (f.wholePicture && f.type != FieldType::Boolean) return false;
  return true;
}());

inline TLomoProcessorParamsV2 MakeDetailRecord(TLomoProcessorParamsV2 record) {
  for (int offset : kWholePictureSwitches) RecordBytes(record)[static_cast<std::size_t>(offset)] = 0;
  for (const FlashField& flash : kFlashDrawOrder) (record.*flash.params).alpha = 0;
  return record;
}

}  // namespace quintaro
