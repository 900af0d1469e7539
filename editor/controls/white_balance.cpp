/*
 * Finds the pair by trial: Spread applies each candidate through the engine and measures how far
 * from grey the colour ends up. The coarse pass makes 35 * 35 calls and the fine pass 21 * 21,
 * 1666 in all.
 */
#include "editor/controls/white_balance.h"

#include <algorithm>

#include "engine/colour/temperature_tint.h"

namespace quintaro {

namespace {

// How far apart the colour's channels stand after the change (temperature, tint).
int Spread(std::uint8_t r, std::uint8_t g, std::uint8_t b, int temperature, int tint) {
  RGBTemperatureAndTintChange2(r, g, b, MakeTemperatureAndTintPrefs(temperature, tint));
  return std::max({r, g, b}) - std::min({r, g, b});
}

}  // namespace

TWhiteBalance WhiteBalanceFromColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  TWhiteBalance result;
  if (std::max({r, g, b}) == std::min({r, g, b})) return result;
  int best = 255;
  TWhiteBalance centre;
  for (int tint = -170; tint <= 170; tint += 10) {
    for (int temperature = -170; temperature <= 170; temperature += 10) {
      const int spread = Spread(r, g, b, temperature, tint);
      if (spread < best) {
        best = spread;
        centre = {temperature, tint};
      }
    }
  }
  // The fine pass tries the centre again, so best must start afresh. If the coarse minimum were
  // kept, a centre that nothing beats would never be written to result, which would stay (0, 0).
  best = 255;
  for (int tint = centre.Tint - 10; tint <= centre.Tint + 10; ++tint) {
    for (int temperature = centre.Temperature - 10; temperature <= centre.Temperature + 10; ++temperature) {
      const int spread = Spread(r, g, b, temperature, tint);
      if (spread < best) {
        best = spread;
        result = {temperature, tint};
      }
    }
  }
  return result;
}

}  // namespace quintaro
