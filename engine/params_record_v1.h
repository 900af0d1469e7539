#pragma once
// The earlier parameter record of 488 bytes, still found in old presets, templates and edit
// histories. It holds the same fields at the same offsets as TLomoProcessorParamsV2 from
// `ResultHeight` to `SaturationBrush`, padding included; it is only ever read and converted.

#include <array>
#include <cstdint>

#include "engine/params_record.h"

namespace quintaro {

struct TLomoProcessorParamsV1 {
  std::array<std::uint8_t, kRecordSizeV1> Bytes{};
  friend bool operator==(const TLomoProcessorParamsV1&, const TLomoProcessorParamsV1&) = default;
};
static_assert(sizeof(TLomoProcessorParamsV1) == kRecordSizeV1);

// Copies every field of the old record into the field of the same name of `target`, gives the
// eight curves their start points (identity tone and colour curves, hue curves from (49, 0) to
// (49, 199)) and leaves everything else of `target` (spare Integers, padding) as it was.
void ConvertLomoProcessorParamsV1ToV2(const TLomoProcessorParamsV1& old,
                                      TLomoProcessorParamsV2& target);

}  // namespace quintaro
