#include "engine/baseline_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/params_fields.h"

namespace quintaro {

namespace {

// One field (a sub-record whole) at `offset` to its baseline value.
void WriteBaseline(std::uint8_t* bytes, int offset, const RecordField& field) {
  const std::int32_t value = *field.baseline;
  if (value == 0)
    std::memset(bytes + offset, 0, static_cast<std::size_t>(field.Size()));
  else if (field.type == FieldType::Integer)
    std::memcpy(bytes + offset, &value, sizeof value);
  else
    bytes[offset] = static_cast<std::uint8_t>(value);
}

}  // namespace

void ResetToBaseline(TLomoProcessorParamsV2& record) {
  std::uint8_t* bytes = RecordBytes(record).data();
  for (const RecordField& field : kRecordFields) {
    if (field.baseline) {
      WriteBaseline(bytes, field.offset, field);
      continue;
    }
    for (const RecordField& member : field.members)
      if (member.baseline) WriteBaseline(bytes, field.offset + member.offset, member);
  }
  // Every point of the eight curves (0, 0), but point 2 of the four tone and colour curves
  // (200, 200): off the grid, so any curve the editor writes differs from it.
  for (T8PointsArray* curve :
       {&record.TonalCurvePoints, &record.RedCurvePoints, &record.GreenCurvePoints,
        &record.BlueCurvePoints, &record.SaturationCurvePoints, &record.HueShiftCurvePoints,
        &record.SaturationForHuePoints, &record.BrightnessForHuePoints})
    curve->fill(TPoint{0, 0});
  for (T8PointsArray* curve : {&record.TonalCurvePoints, &record.RedCurvePoints,
                               &record.GreenCurvePoints, &record.BlueCurvePoints})
    (*curve)[2] = TPoint{200, 200};
}

}  // namespace quintaro
