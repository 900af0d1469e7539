#pragma once
// Where a slider's thumb stands for a value, and the value a thumb position stands for:
// the thumb travels from the ruler's left end to its right end less its own width.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quintaro {

// The thumb's left edge for `value` (clamped to min..max); 0 when the range is empty.
inline int ThumbLeft(int value, int minValue, int maxValue, int width, int thumbWidth) {
  const std::int64_t travel = std::max(0, width - thumbWidth);
  if (maxValue <= minValue || travel == 0) return 0;
  const std::int64_t v = std::clamp(value, minValue, maxValue);
  const std::int64_t range = std::int64_t{maxValue} - minValue;
  return static_cast<int>(((v - minValue) * travel + range / 2) / range);
}

// The value whose thumb is nearest to a thumb centred at `x`.
inline int ValueAtPosition(int x, int minValue, int maxValue, int width, int thumbWidth) {
  const std::int64_t travel = std::max(0, width - thumbWidth);
  if (maxValue <= minValue || travel == 0) return minValue;
  const std::int64_t left = std::clamp<std::int64_t>(x - thumbWidth / 2, 0, travel);
  const std::int64_t range = std::int64_t{maxValue} - minValue;
  return static_cast<int>(minValue + (left * range + travel / 2) / travel);
}

}  // namespace quintaro
