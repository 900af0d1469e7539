/*
 * Turns split toning into table lookups. The constructor works out, for each of 100 brightness
 * levels, the shadows and lights colours and their weighted mix with each byte value. Apply then
 * needs one lookup for the level and one per channel, so all the floating-point work is done
 * before the first pixel.
 */
#include "engine/colour/split_toning.h"

#include <algorithm>

#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

Rgb HSVtoRGB(int hue, int saturation, int value) {
  // Brought into 0..359 (the library adds or takes 360 once; every hue it accepts agrees).
  int h = hue % 360;
  if (h < 0) h += 360;
  const int s = std::clamp(saturation, 0, 99), v = std::clamp(value, 0, 99);
  int r = v, g = v, b = v;
  if (s != 0) {
    const int sector = h / 60, f = h % 60;
    const int p = v - (s * v) / 99;
    // 5940 is 99 * 60, full saturation times a full sector. Hue 90 at saturation and value 99
    // gives f = 30 and q = 99 - 49 = 50.
    const int q = v - (s * v * f) / 5940;
    const int t = v - (s * v * (60 - f)) / 5940;
    switch (sector) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  auto scale = [](int x) { return ToByteRange(x / 99.0 * 255.0); };
  return Rgb{scale(r), scale(g), scale(b)};
}

SplitToningWeights SplitToningWeightsOf(const SplitToningParams& p) {
  // With both saturations 100 and balance 0 the weights are 0, 0.5 and 0.5, so the pixel's own
  // value drops out.
  const double beta = p.balance * 0.01;
  return SplitToningWeights{
      (200 - (1 - beta) * p.shadowsSaturation - (1 + beta) * p.lightsSaturation) * 0.005,
      (1 - beta) * (p.shadowsSaturation * 0.005), (1 + beta) * (p.lightsSaturation * 0.005)};
}

SplitToningRows::SplitToningRows(const SplitToningParams& p) {
  const SplitToningWeights w = SplitToningWeightsOf(p);
  for (int c = 0; c < 256; ++c) level_[c] = ToByteRange(c / 255.0 * 99.0);
  for (int i = 0; i < 100; ++i) {
    // Shadows saturation fades as the level rises while the lights one grows: at 50 each, level 20
    // gets 40 and 10.
    const Rgb sh = HSVtoRGB(p.shadowsHue, RoundToIntClamped((100 - i) * p.shadowsSaturation * 0.01, -1, 100), i);
    const Rgb li = HSVtoRGB(p.lightsHue, RoundToIntClamped(p.lightsSaturation * i * 0.01, -1, 100), i);
    const std::uint8_t shadows[3] = {sh.b, sh.g, sh.r}, lights[3] = {li.b, li.g, li.r};
    for (int ch = 0; ch < 3; ++ch) {
      const double fromShadows = shadows[ch] * w.shadows, fromLights = lights[ch] * w.lights;
      auto& out = mixed_[ch][i];
      for (int c = 0; c < 256; ++c) out[c] = FastToByteRange(c * w.own + fromShadows + fromLights);
    }
  }
}

void SplitToningRows::Apply(std::uint8_t* p, int count) const {
  for (int i = 0; i < count; ++i, p += 3) {
    const int level = level_[std::max({p[0], p[1], p[2]})];
    p[0] = mixed_[0][level][p[0]];
    p[1] = mixed_[1][level][p[1]];
    p[2] = mixed_[2][level][p[2]];
  }
}

}  // namespace quintaro
