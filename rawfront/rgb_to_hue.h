#pragma once
// The hue of a colour in whole degrees, as the purple-glow removal tests it. The front end
// works its hue out in floating point, as its window always has; the engine's colour
// effects use their own exact integer hue (engine/colour/hue.h). The two differ on a few
// exact halves, so each lives in its own scope and neither can stand in for the other.

#include <cstdint>

namespace quintaro::rawfront {

// 0 for grey (R = G = B); otherwise the hue 0..360 (red 0, yellow 60, green 120, cyan 180,
// blue 240, magenta 300), computed in floating point and rounded half to even.
int RGBToHue(std::uint8_t R, std::uint8_t G, std::uint8_t B);

}  // namespace quintaro::rawfront
