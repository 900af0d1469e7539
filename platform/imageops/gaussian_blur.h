#pragma once
// Gaussian blur of a fractional radius on colour and grey bitmaps.
//
// Radius r (pixels) gives sigma = r / 2 and a kernel cut at ceil(2r) pixels on each side:
// a single white pixel spreads no further than ceil(2r) pixels in any direction. r = 0
// is the identity; radii below 1 give a light blur (r = 0.5 barely changes a picture).
// NaN and negative radii count as 0, radii above kMaxBlurRadius as kMaxBlurRadius.
//
// Edges replicate the border pixel. Each output row depends only on the source rows
// within ceil(2r) of it, so a band of rows blurred on its own with ceil(2r) extra rows
// above and below (clipped at the picture's edges) equals the whole-picture blur in the
// band's rows, byte for byte; the band-threaded helpers rely on this.
//
// The alpha plane is left as it is.

#include "platform/bands.h"
#include "platform/bitmap.h"
#include "platform/imageops/row_bands.h"
#include "platform/imageops/separable_convolution.h"

namespace quintaro {

inline constexpr double kMaxBlurRadius = 500.0;

// The radius as the blur uses it: finite, 0..kMaxBlurRadius.
double ClampBlurRadius(double radius);

// ceil(2r) of the clamped radius: how far the blur reaches, and the overlap a band needs.
int GaussianBlurReach(double radius);

// The kernel of the blur (sigma = r / 2, cut at GaussianBlurReach(r)).
SymmetricKernel GaussianKernel(double radius);

// Blurs the whole bitmap in place; large pictures are split over the band runner unless
// `threads` says CallingThread (for a band bitmap inside a band thread). The result is the
// same either way.
void GaussianBlur(Bitmap& bitmap, double radius, RowThreads threads = RowThreads::BandRunner);

// Writes rows [rows.begin, rows.end) of the blur of `source` into the same rows of
// `target`, reading whatever source rows it needs. `target` must have the source's size
// and format and must not be the source. For callers that run their own bands: one call
// per band, on any thread. Throws ImageError on a size or format mismatch.
void GaussianBlurRows(const Bitmap& source, Bitmap& target, double radius, RowRange rows);

}  // namespace quintaro
