/*
 * Replaces each pixel by a single grey computed from its three channels. The style is known only
 * at run time, so WithStyle picks a template instance once per call and the pixel loop runs
 * without testing the style again. Grey holds the formulas, shared by the single-colour query and
 * the row form, so both give the same values.
 */
#include "engine/colour/desaturation_styles.h"

#include <algorithm>

#include "engine/colour/colour_math.h"
#include "engine/colour/hue.h"
#include "platform/imageops/pixel_math.h"

namespace quintaro {

namespace {

template <TDesaturationType kType>
inline int Grey(int r, int g, int b) {
  if constexpr (kType == dtAverage) return (r + g + b) / 3;
  if constexpr (kType == dtMax) return std::max({r, g, b});
  if constexpr (kType == dtMin) return std::min({r, g, b});
  if constexpr (kType == dtContrast) {
    const int avg = (r + g + b) / 3;
    // The average weighs the largest channel against the smallest: 200, 100, 0 has average 100,
    // giving (100 * 200 + 155 * 0) / 256, which rounds to 78.
    return static_cast<int>(
        RoundDivHalfEven(avg * std::max({r, g, b}) + (255 - avg) * std::min({r, g, b}), 256));
  }
  // The weights add up to the divisor, so a pixel that is already grey keeps its value.
  if constexpr (kType == dtRed) return (3 * r + g + b) / 5;
  if constexpr (kType == dtGreen) return (3 * g + r + b) / 5;
  if constexpr (kType == dtBlue) return (3 * b + r + g) / 5;
  if constexpr (kType == dtYellow) return (r + g) / 2;
  if constexpr (kType == dtViolet) return (r + b) / 2;
  if constexpr (kType == dtScreen) {
    const int half = (r + b) / 2;
    // Green counts only when it exceeds the mean of red and blue: red 100, green 200, blue 50
    // gives 13400 / 120 = 111 instead of 75.
    return g > half ? (40 * r + 37 * g + 40 * b) / 120 : half;
  }
  if constexpr (kType == dtInfrared) {
    const auto R = static_cast<std::uint8_t>(r), G = static_cast<std::uint8_t>(g),
               B = static_cast<std::uint8_t>(b);
    const double f = GetInfraredDarkening(RGBToHue(R, G, B), GetDominance(R, G, B));
    // Red 60, green 100, blue 200 has hue 223 and dominance 100, so f is about 0.95 and the grey
    // is 7. Dominance above 100 can push f past 1, and the negative product then ends at 0.
    return FastToByteRange((1.0 - f) * (r + g));
  }
  return -1;
}

template <TDesaturationType kType>
void Row(std::uint8_t* p, int count) {
  // Without this exit the -1 that Grey returns for dtNone would be stored as 255.
  if constexpr (kType == dtNone) return;
  for (int i = 0; i < count; ++i, p += 3) {
    const auto grey = static_cast<std::uint8_t>(Grey<kType>(p[2], p[1], p[0]));
    p[0] = p[1] = p[2] = grey;
  }
}

// Calls f.template operator()<type>() for a style known at run time.
template <typename F>
auto WithStyle(TDesaturationType type, F&& f) {
  switch (type) {
    case dtAverage: return f.template operator()<dtAverage>();
    case dtMax: return f.template operator()<dtMax>();
    case dtMin: return f.template operator()<dtMin>();
    case dtContrast: return f.template operator()<dtContrast>();
    case dtRed: return f.template operator()<dtRed>();
    case dtGreen: return f.template operator()<dtGreen>();
    case dtBlue: return f.template operator()<dtBlue>();
    case dtYellow: return f.template operator()<dtYellow>();
    case dtViolet: return f.template operator()<dtViolet>();
    case dtScreen: return f.template operator()<dtScreen>();
    case dtInfrared: return f.template operator()<dtInfrared>();
    // Unknown codes share the dtNone instance, which is how DesaturatedGrey comes to return -1 for
    // them.
    default: return f.template operator()<dtNone>();
  }
}

}  // namespace

int DesaturatedGrey(TDesaturationType type, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return WithStyle(type, [&]<TDesaturationType kType>() { return Grey<kType>(r, g, b); });
}

void DesaturateRow(TDesaturationType type, std::uint8_t* bgr, int count) {
  if (type == dtNone || type > kLastDesaturationType) return;
  WithStyle(type, [&]<TDesaturationType kType>() { Row<kType>(bgr, count); });
}

}  // namespace quintaro
