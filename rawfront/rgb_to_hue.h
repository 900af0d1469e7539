#pragma once
// The hue of a colour in whole degrees, as the purple-glow removal tests it.

#include <cstdint>

namespace quintaro {

// 0 for grey (R = G = B); otherwise the hue 0..360 (red 0, yellow 60, green 120, cyan 180,
// blue 240, magenta 300), computed in floating point and rounded half to even.
int RGBToHue(std::uint8_t R, std::uint8_t G, std::uint8_t B);

}  // namespace quintaro
