#pragma once
// Purple fringes (the chromatic aberration along high-contrast edges) made nearly grey.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// One row of `count` pixels (blue, green, red): a pixel whose hue (RGBToHue) lies in
// 250..360 takes three successive averages, R := (R + G + B) div 3, then G with the new R,
// then B with the new R and G.
void RemovePurpleFringeRow(std::uint8_t* bgr, int count);

// Every row of a colour bitmap; a grey one has no hue and stays as it is.
void RemovePurpleFringe(Bitmap& bitmap);

}  // namespace quintaro
