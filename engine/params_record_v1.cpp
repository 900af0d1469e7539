/*
 * Fills the current record from an old one in two steps. The fields that lie wholly inside the old
 * size are copied at their shared offsets, then all eight points of each curve are written, so no
 * curve keeps what the target held before.
 */
#include "engine/params_record_v1.h"

#include <cstring>

#include "engine/params_fields.h"

namespace quintaro {

void ConvertLomoProcessorParamsV1ToV2(const TLomoProcessorParamsV1& old,
                                      TLomoProcessorParamsV2& target) {
  // Field by field, so the padding of the target keeps its bytes; a sub-record goes whole.
  auto bytes = RecordBytes(target);
  for (const RecordField& field : kRecordFields) {
    // Stopping at the first field that ends past the old record relies on the table being in
    // offset order. With 488 bytes, a 4-byte field at 484 is still copied and one at 488 ends the
    // loop.
    if (field.offset + field.Size() > kRecordSizeV1) break;
    std::memcpy(bytes.data() + field.offset, old.Bytes.data() + field.offset, field.Size());
  }

  T8PointsArray* const straight[] = {&target.TonalCurvePoints, &target.RedCurvePoints,
                                     &target.GreenCurvePoints, &target.BlueCurvePoints,
                                     &target.SaturationCurvePoints};
  T8PointsArray* const hue[] = {&target.HueShiftCurvePoints, &target.SaturationForHuePoints,
                                &target.BrightnessForHuePoints};
  for (T8PointsArray* curve : straight) {
    (*curve)[0] = {0, 0};
    (*curve)[1] = {kCurveGridMax, kCurveGridMax};
  }
  for (T8PointsArray* curve : hue) {
    (*curve)[0] = {49, 0};
    (*curve)[1] = {49, kCurveGridMax};
  }
  for (T8PointsArray* curve : straight)
    for (int i = 2; i < 8; ++i) (*curve)[i] = {-1, -1};
  for (T8PointsArray* curve : hue)
    for (int i = 2; i < 8; ++i) (*curve)[i] = {-1, -1};
}

}  // namespace quintaro
