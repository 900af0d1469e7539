/*
 * Computes each control's effect as a change in levels divided by the level, so that multiplying
 * by the factor adds the change back.
 */
#include "engine/tones/tone_factors.h"

#include <algorithm>
#include <cmath>

namespace quintaro {

namespace {
// Close to pi/128: each half of the contrast curve is nearly one half-wave of the sine.
constexpr double kHalfWaveStep = 0.02454369;
}  // namespace

void GetContrastFactors(int contrast, int tonesMedian, ToneFactors& factors) {
  const int m = std::clamp(tonesMedian, 0, 255);
  // Positive contrast grows with the square, 20 giving 2 and 100 giving 50; negative contrast is
  // simply halved.
  const double b = contrast >= 0 ? static_cast<double>(contrast) * contrast / 200.0
                                 : static_cast<double>(contrast / 2);
  factors[0] = 0;
  for (int i = 1; i <= m; ++i)
    factors[i] = 1 - std::sin(i * kHalfWaveStep * 127 / m) * b * 0.25 / i *
                         std::sqrt(static_cast<double>(m) / 127);
  for (int i = m + 1; i <= 255; ++i)
    factors[i] = 1 + std::sin((i - m) * kHalfWaveStep * 127 / (255 - m)) * b * 0.25 / i *
                         std::sqrt(static_cast<double>(255 - m) / 127);
}

// The change peaks at level 204: with lights 32 it is 0.8^4 * 47.8, about 20 levels.
void GetLightsFactors(int lights, ToneFactors& factors) {
  factors[0] = 1;
  for (int i = 1; i <= 255; ++i)
    factors[i] = std::pow(1 - (255 - i) / 255.0, 4) * ((255 - i) * 239 / 255.0) / i * lights /
                     32.0 +
                 1;
}

// Here the peak is at level 51, with the same height for equal settings.
void GetShadowsFactors(int shadows, ToneFactors& factors) {
  factors[0] = 1;
  for (int i = 1; i <= 255; ++i)
    factors[i] = std::pow(1 - i / 255.0, 4) * (i * 239 / 255.0) / i * shadows / 32.0 + 1;
}

}  // namespace quintaro
