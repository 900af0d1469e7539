#pragma once
// RGBToHue over a run of pixels, four at a time where the processor has SSE4.1 (the same
// values as the plain form, which the tests check on every colour).

#include <cstdint>

namespace quintaro {

// hues[i] = RGBToHue of pixel i of `bgr` (bytes blue, green, red).
void RGBToHueRow(const std::uint8_t* bgr, int count, std::uint16_t* hues);

// The plain form, one pixel at a time.
void RGBToHueRowPlain(const std::uint8_t* bgr, int count, std::uint16_t* hues);

}  // namespace quintaro
