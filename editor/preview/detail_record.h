#pragma once
// The record the 1:1 detail view renders: the working record with the effects that belong
// to the whole picture left out (the field table's whole-picture column: the flashes, which
// draw by their strength whatever their switches say, the vignette, quatro, film, ghost,
// scratches, the sky filter, the bad print's shifted channels, lens flare), since on a crop
// they would fall in the wrong place.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/params_fields.h"
#include "engine/params_record.h"

namespace quintaro {

inline TLomoProcessorParamsV2 MakeDetailRecord(TLomoProcessorParamsV2 record) {
  for (const RecordField& field : kRecordFields)
    if (field.wholePicture)
      std::fill_n(RecordBytes(record).begin() + field.offset, static_cast<std::size_t>(field.Size()),
                  std::uint8_t{0});
  return record;
}

}  // namespace quintaro
