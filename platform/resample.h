#pragma once
// Resampling a bitmap to any size.
//
// Separable and fixed-point: per-axis weight tables (resample_taps.h) are built once,
// then every output row is a vertical pass over the source rows it needs into a
// 16-bit row with 6 fraction bits, followed by a horizontal pass into bytes
// (resample_rows.h). Each output row depends only on the source, so the result is
// the same byte for byte whatever the number of threads.

#include "platform/bitmap.h"

namespace quintaro {

enum class ResampleFilter {
  Nearest,     // the source pixel under the output pixel's centre
  Linear,      // bilinear when enlarging, area average (box over the covered source) when shrinking
  FastLinear,  // plain bilinear, 2x2 taps in every case: quick previews
  Lanczos3,    // a = 3, widened by the scale factor when shrinking, normalised weights
};

// `source` at width x height (both >= 1, else ImageError; an empty source is refused too).
// Colour and grey; the alpha plane is resampled with the same filter. A flat picture
// stays exactly flat and the same size gives an identical copy, whatever the filter.
// threads: 0 (or less) = all logical processors, 1 = on the calling thread.
Bitmap Resample(const Bitmap& source, int width, int height, ResampleFilter filter,
                int threads = 0);

// The part `from` (pixels, both ends included; it must lie inside the source) of `source`
// at width x height: the same bytes as resampling Crop(source, from), without the copy.
Bitmap ResampleRegion(const Bitmap& source, Rect from, int width, int height, ResampleFilter filter,
                      int threads = 0);
// The top-left width x height part of `source` resampled to fullWidth x fullHeight, the same
// bytes as cutting them from the whole result, without making the rest: a picture enlarged
// far past the area it is to cover. 1 <= width <= fullWidth, 1 <= height <= fullHeight.
Bitmap ResampleTopLeft(const Bitmap& source, int fullWidth, int fullHeight, int width,
                       int height, ResampleFilter filter, int threads = 0);

// The same for the part `part` (pixels, both ends included) of the resampled picture, which
// must lie inside it: a centre cut of an enlargement without the rest around it.
Bitmap ResamplePart(const Bitmap& source, int fullWidth, int fullHeight, Rect part, ResampleFilter filter,
                    int threads = 0);

}  // namespace quintaro
