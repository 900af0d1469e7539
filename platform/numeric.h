#pragma once
// Rounding and range helpers shared by every per-pixel formula.
//
// Rounding is half to even (std::nearbyint in the default rounding mode);
// std::round would send 2.5 to 3 and change pictures by a level here and there.

#include <cmath>
#include <cstdint>
#include <limits>

namespace quintaro {

inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// Rounds half to even, then clamps to 0..255. NaN gives 0.
inline std::uint8_t ToByteRange(double value) {
  const double r = std::nearbyint(value);
  if (!(r > 0.0)) return 0;
  if (r >= 255.0) return 255;
  return static_cast<std::uint8_t>(r);
}

// Clamps an integer to 0..255.
inline std::uint8_t ClampByte(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Range-checked conversion of a double that may come from a file or a slider:
// rounds half to even and clamps to lo..hi; NaN gives the value nearest 0 in range.
inline int RoundToIntClamped(double value, int lo, int hi) {
  if (std::isnan(value)) return 0 < lo ? lo : (0 > hi ? hi : 0);
  const double r = std::nearbyint(value);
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
