#pragma once
// Red-eye removal on the whole bitmap: a strongly red pixel, one whose red is at least
// kRedEyeMinimumRed and more than twice its green and its blue, loses its red cast: red
// becomes (green + blue) div 2. Every other pixel, grey bitmaps and the alpha plane stay
// as they are. Callers that want it in one place only blend the result through a mask.

#include "platform/bitmap.h"

namespace quintaro {

inline constexpr int kRedEyeMinimumRed = 50;

void RemoveRedEyes(Bitmap& bitmap);

}  // namespace quintaro
