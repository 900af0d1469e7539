#pragma once
// One channel of the masked merge in integers. The top's share is w = m * alpha in 65025ths
// (m the mask byte, alpha 0..255), so the blend B + (T - B) * w / 65025 has a denominator of
// 65025: its exact value is never within 1 / 130050 of a half, which the double form's
// rounding errors never reach, so rounding the exact quotient gives the same bytes as
// rounding B * (1 - a) + T * a in doubles.

#include <cstdint>

namespace quintaro {

inline constexpr int kBlendWhole = 255 * 255;

// 1 / 65025 rounded to single precision: for every integer x below 2^24, truncating
// float(x) * kBlendInverse gives x / 65025 exactly (the vector rows divide with it).
inline constexpr float kBlendInverse = 1.0f / kBlendWhole;

// round((b * (65025 - w) + t * w) / 65025) for b, t in 0..255 and w in 0..65025; the
// division is a multiply and a shift, exact for every sum below 2^24.
inline std::uint8_t MaskedBlend(int b, int t, int w) {
  const auto x = static_cast<std::uint64_t>(b * (kBlendWhole - w) + t * w + kBlendWhole / 2);
  return static_cast<std::uint8_t>((x * 16909061u) >> 40);
}

}  // namespace quintaro
