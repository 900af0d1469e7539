#pragma once
// Purple-glow removal: bright reddish-to-violet fringes (hue up to 10 or above 250 degrees
// with (R + B) div 2 above 190) become grey at that level.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// Only pixels whose (R + B) div 2 lies above this level can be turned grey.
inline constexpr int kPurpleGlowLevel = 190;

// One row of `count` colour pixels (blue, green, red), in place.
void RemovePurpleGlowRow(std::uint8_t* row, int count);

// Every pixel of a colour bitmap, in place, over the band runner for large pictures.
// A grey bitmap has no hue and stays as it is.
void RemovePurpleGlow(Bitmap& bitmap);

}  // namespace quintaro
