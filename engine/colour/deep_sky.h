#pragma once
// Deep sky: a gradient from the top of the picture that pulls every channel towards the ends
// (darks darker, lights lighter), strongest on the top row and gone at the bottom; black and
// white stay.

#include <cstdint>

namespace quintaro {

// The strength on row `row` of a picture `height` rows high: ToByteRange((1 - row / height)^1.5
// * range * 5).
std::uint8_t DeepSkyStrength(int row, int height, int range);

// `count` pixels (bytes blue, green, red) of a row of strength t.
void DeepSkyRow(std::uint8_t t, std::uint8_t* bgr, int count);

}  // namespace quintaro
