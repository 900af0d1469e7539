#pragma once
// One channel of the masked merge in integers. The top's share is w = m * alpha in 65025ths
// (m the mask byte, alpha 0..255), so the blend B + (T - B) * w / 65025 has a denominator of
// 65025: its exact value is never within 1 / 130050 of a half, which the double form's
// rounding errors never reach, so rounding the exact quotient gives the same bytes as
// rounding B * (1 - a) + T * a in doubles.

#include <cstdint>

#include "platform/imageops/whole_number_blend.h"

namespace quintaro {

// round((b * (65025 - w) + t * w) / 65025) for b, t in 0..255 and w in 0..65025.
inline std::uint8_t MaskedBlend(int b, int t, int w) {
  return DivideByBlendWhole(static_cast<std::uint32_t>(b * (kBlendWhole - w) + t * w + kBlendWhole / 2));
}

}  // namespace quintaro
