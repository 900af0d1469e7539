#pragma once
// Grey-level dilation: every channel of every pixel becomes the largest value of that channel
// within a width x height window around the pixel (an even size reaches one pixel further
// right and down), the window clipped at the picture's edges. Thin bright lines become
// `width` pixels wide, so a picture shrunk by that factor afterwards keeps them a pixel wide.
// The alpha plane is left as it is.

#include "platform/bitmap.h"

namespace quintaro {

// width and height below 1 count as 1 (nothing changes).
void Dilate(Bitmap& bitmap, int width, int height);

}  // namespace quintaro
