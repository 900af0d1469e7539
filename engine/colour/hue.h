#pragma once
// Hue and dominance of a pixel, the measures the colour effects choose by.

#include <array>
#include <cstdint>

namespace quintaro {

namespace hue_detail {

// ceil(2^24 / span) for span 1..255: floor(n / span) = (n * kReciprocal[span]) >> 24 exactly for
// every n up to 60 * 255 (the error stays below 1 / span).
constexpr std::array<std::uint32_t, 256> MakeReciprocals() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t span = 1; span < 256; ++span) t[span] = ((1u << 24) + span - 1) / span;
  return t;
}
inline constexpr std::array<std::uint32_t, 256> kReciprocal = MakeReciprocals();

// Round(60 * offset / span), halves to even, for 0 <= offset <= span, 1 <= span <= 255.
inline int SectorFraction(int offset, int span) {
  const std::uint32_t n = 60u * static_cast<std::uint32_t>(offset);
  const std::uint32_t q = (n * kReciprocal[span]) >> 24;
  const std::uint32_t twice = 2 * (n - q * static_cast<std::uint32_t>(span));
  const std::uint32_t s = static_cast<std::uint32_t>(span);
  return static_cast<int>(q + ((twice > s) | ((twice == s) & q)));
}

}  // namespace hue_detail

// The HSV hue of (r, g, b) in whole degrees 0..360, rounded half to even (360 itself comes out
// of the rounding just below red); 0 for greys.
//
// In every sector the hue is 60 * (base +- (mid - min) / (max - min)); with 60 * base even,
// rounding the fraction alone gives the same result. The sector follows from three
// comparisons, so there is no branch per pixel.
inline int RGBToHue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const int r = red, g = green, b = blue;
  const int hi = r > g ? r : g, lo = r > g ? g : r;
  const int max = hi > b ? hi : b, min = lo < b ? lo : b;
  const int mid = r + g + b - max - min;
  // Sector by (r >= g, g >= b, r >= b); codes 1 and 6 cannot occur.
  static constexpr std::int16_t kBase[8] = {240, 0, 120, 120, 240, 360, 0, 0};
  static constexpr std::int8_t kSign[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  const int code = (r >= g) * 4 + (g >= b) * 2 + (r >= b);
  const int span = max - min;
  // A grey has span 0: any span gives fraction 0 there, 1 keeps the look-up in the table.
  return kBase[code] + kSign[code] * hue_detail::SectorFraction(mid - min, span | (span == 0));
}

// The largest channel minus the middle one (0 when the two largest are equal).
inline int GetDominance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int hi = r > g ? r : g, lo = r > g ? g : r;  // of red and green
  const int max = hi > b ? hi : b, min = lo < b ? lo : b;
  return max - (r + g + b - max - min);
}

// How much the infrared look darkens a hue of a given dominance: 0 outside hues 161..319,
// most for strongly dominant blues.
double GetInfraredDarkening(int hue, int dominance);

// Weight of vibrance per hue 0..360 (every hue RGBToHue gives): 0 on reds, rising to 1 over
// 30..60, 1 up to 330, falling back to 0 at 360.
using HueWeightTable = std::array<double, 361>;
const HueWeightTable& HueW();

}  // namespace quintaro
