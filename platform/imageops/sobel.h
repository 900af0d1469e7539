#pragma once
// Sobel edge detection on every channel (colour or grey): with gx and gy the two 3x3
// Sobel sums of a channel (edges replicate the border pixel),
//   out = ToByteRange(sqrt(gx^2 + gy^2) / 4),
// so a straight step of d levels shows as d on both of its sides and a flat area as 0.
// Reach 1 pixel. The alpha plane is left as it is.

#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

void SobelEdges(Bitmap& bitmap);

// Writes rows `rows` of the edges of `source` into `target` (same size and format, not the
// source; ImageError otherwise).
void SobelEdgesRows(const Bitmap& source, Bitmap& target, RowRange rows);

}  // namespace quintaro
