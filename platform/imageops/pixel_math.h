#pragma once
// Per-pixel helpers of the image operations' inner loops.

#include <cmath>
#include <cstdint>

#include "platform/numeric.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quintaro {

// A float rounded half to even and clamped to 0..255 (NaN gives 0): the float form of
// ToByteRange, for loops that work in single precision.
inline std::uint8_t FloatToByteRange(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
#if defined(__x86_64__)
  return static_cast<std::uint8_t>(_mm_cvtss_si32(_mm_set_ss(value)));  // rounds half to even
#else
  return static_cast<std::uint8_t>(std::nearbyint(value));
#endif
}

// ToByteRange (numeric.h), which makes no library call either.
inline std::uint8_t FastToByteRange(double value) { return ToByteRange(value); }

}  // namespace quintaro
