/*
 * Computes one strength per row, fading with the distance from the top, and bends every byte of
 * the row by it.
 */
#include "engine/colour/deep_sky.h"

#include <cmath>

#include "platform/numeric.h"

namespace quintaro {

std::uint8_t DeepSkyStrength(int row, int height, int range) {
  // With range 40 the top row gets 200, and row 300 of 400 gets 0.25^1.5 * 200 = 25.
  return ToByteRange(std::pow(1.0 - static_cast<double>(row) / height, 1.5) * range * 5);
}

void DeepSkyRow(std::uint8_t strength, std::uint8_t* p, int count) {
  const int t = strength;
  if (t == 0) return;
  for (int i = 0; i < 3 * count; ++i) {
    const int c = p[i];
    p[i] = static_cast<std::uint8_t>(c < 128 ? c - (t * c) / 255 : c + (t * c) / 255 - t);
  }
}

}  // namespace quintaro
