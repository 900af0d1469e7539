#pragma once
// Grey median filter: every pixel becomes the median of the grey values of the
// (2r+1) x (2r+1) window around it, the window limited to the picture at its edges
// (so it holds fewer values there). The median of n values is, counted from the
// largest, the value at index n div 2: the middle one, or of two the lower one.
// A colour bitmap is made grey with the program's grey formula, filtered, and the
// grey value goes back into all three channels; the alpha plane is left alone.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// The working form: a 256-bin running histogram per row.
void GrayscaleMedian(Bitmap& bitmap, int radius);

// The reference form: the sorted-window extractor slid over five regions (the four
// edge strips with limited windows and the interior without bounds tests). Same
// bytes as GrayscaleMedian, several times slower.
void GrayscaleMedianByExtractor(Bitmap& bitmap, int radius);

// The two forms on a packed grey plane (stride = width); `out` must not alias `in`.
void MedianPlaneHistogram(const std::uint8_t* in, std::uint8_t* out, int width, int height,
                          int radius);
void MedianPlaneExtractor(const std::uint8_t* in, std::uint8_t* out, int width, int height,
                          int radius);

}  // namespace quintaro
