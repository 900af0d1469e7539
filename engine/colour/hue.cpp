/*
 * Supplies the hue-dependent factors of the infrared and vibrance effects.
 */
#include "engine/colour/hue.h"

#include <cmath>
#include <numbers>


namespace quintaro {

double GetInfraredDarkening(int hue, int dominance) {
  if (hue <= 160 || hue >= 320) return 0.0;
  // The product peaks at hue 240, where 80 * 80 / 6400 is 1, and reaches 0 at both limits.
  return (320 - hue) * (hue - 160) / 6400.0 * (dominance / 100.0);
}

namespace {

double SinDegrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

HueWeightTable MakeHueWeights() {
  HueWeightTable w{};
  for (int h = 0; h <= 360; ++h) {
    // The sine ramps join without a jump: hue 45 gives 0.5, 330 gives 1 and 360 gives 0.
    if (h < 30) w[h] = 0.0;
    else if (h < 60) w[h] = (SinDegrees((h - 30) * 6 - 90) + 1.0) / 2.0;
    else if (h < 330) w[h] = 1.0;
    else w[h] = (SinDegrees(h * 6 - 90) + 1.0) / 2.0;
  }
  return w;
}

}  // namespace

const HueWeightTable& HueW() {
  static const HueWeightTable table = MakeHueWeights();
  return table;
}

}  // namespace quintaro
