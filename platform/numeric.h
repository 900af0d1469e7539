#pragma once
// Rounding and range helpers shared by every per-pixel formula.
//
// Rounding is half to even (std::nearbyint in the default rounding mode);
// std::round would send 2.5 to 3 and change pictures by a level here and there. The
// helpers give std::nearbyint's results without calling it: under the default x86-64
// target it is a library call, and the per-pixel formulas round several times a pixel.

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace quintaro {

// Below 2^52 a double still has a fraction; adding 2^52 leaves none, so the addition
// rounds (half to even in the default mode) and the subtraction is exact.
inline constexpr double kNoFractionFrom = 4503599627370496.0;

inline double RoundHalfEven(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kNoFractionFrom)) return value;  // whole already, infinite or NaN
  return std::copysign((magnitude + kNoFractionFrom) - kNoFractionFrom, value);
}

// Rounds half to even, then clamps to 0..255. NaN gives 0.
inline std::uint8_t ToByteRange(double value) {
  if (!(value > 0.0)) return 0;  // NaN too; up to 0.5 rounds to 0 anyway
  if (value >= 255.0) return 255;
#if defined(__x86_64__)
  return static_cast<std::uint8_t>(_mm_cvtsd_si32(_mm_set_sd(value)));  // the default rounding
#else
  return static_cast<std::uint8_t>(RoundHalfEven(value));
#endif
}

// Clamps an integer to 0..255.
inline std::uint8_t ClampByte(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Range-checked conversion of a double that may come from a file or a slider:
// rounds half to even and clamps to lo..hi; NaN gives the value nearest 0 in range.
inline int RoundToIntClamped(double value, int lo, int hi) {
  if (std::isnan(value)) return 0 < lo ? lo : (0 > hi ? hi : 0);
  const double r = RoundHalfEven(value);
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<int>(r);
}

// Same, truncating toward zero (the conversion Pascal's Trunc and C++ casts make).
inline int TruncToIntClamped(double value, int lo, int hi) {
  if (std::isnan(value)) return 0 < lo ? lo : (0 > hi ? hi : 0);
  const double t = std::trunc(value);
  if (t <= static_cast<double>(lo)) return lo;
  if (t >= static_cast<double>(hi)) return hi;
  return static_cast<int>(t);
}

// Clamps a double to lo..hi; NaN gives the value nearest 0 in range.
inline double ClampFinite(double value, double lo, double hi) {
  if (std::isnan(value)) return 0.0 < lo ? lo : (0.0 > hi ? hi : 0.0);
  return value < lo ? lo : (value > hi ? hi : value);
}

// Grey from colour, everywhere in the program: (g, g, g) gives g.
inline constexpr std::uint8_t GreyOf(int r, int g, int b) {
  return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

}  // namespace quintaro
