#pragma once
// Grey-level dilation: every channel of every pixel becomes the largest value of that channel
// within a width x height window around the pixel (an even size reaches one pixel further
// right and down), the window clipped at the picture's edges. Thin bright lines become
// `width` pixels wide, so a picture shrunk by that factor afterwards keeps them a pixel wide.
// The alpha plane is left as it is.

#include "platform/bitmap.h"

namespace quintaro {

// The part `part` of `from` (empty: all of it) dilated as a picture of its own (the window
// clipped at the part's edges), read in place and written once, its rows split over the
// processors. width and height below 1 count as 1 (a copy of the part). Throws ImageError for
// a part reaching outside the picture.
Bitmap Dilated(const Bitmap& from, Rect part, int width, int height);

// The same in place, for the whole picture.
void Dilate(Bitmap& bitmap, int width, int height);

}  // namespace quintaro
