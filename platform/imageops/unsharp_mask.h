#pragma once
// Unsharp mask: the difference between a pixel and its Gaussian blur of `radius`
// (gaussian_blur.h: sigma = radius / 2, reach ceil(2 * radius)) is added `amount` times,
// where that difference is at least threshold * 255 (threshold a fraction 0..1 of the
// full range) in that channel; smaller differences leave the channel as it is:
//   d = v - blur;  out = |d| >= threshold * 255 ? ToByteRange(v + d * amount) : v.
// Amount 0 is the identity; amount is limited to 0..kMaxUnsharpAmount, threshold to 0..1,
// the radius as in the blur. Reach and band exactness as the blur's. Alpha is kept.

#include "platform/bands.h"
#include "platform/bitmap.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

inline constexpr double kMaxUnsharpAmount = 100.0;

struct UnsharpMaskParams {
  double radius = 0.0;
  double amount = 0.0;
  double threshold = 0.0;  // fraction of 255
};

// In place, over the band runner or on the calling thread (the same result either way).
void UnsharpMask(Bitmap& bitmap, const UnsharpMaskParams& params, RowThreads threads = RowThreads::BandRunner);

// Writes rows `rows` of the result for `source` into `target` (same size and format, not
// the source; ImageError otherwise).
void UnsharpMaskRows(const Bitmap& source, Bitmap& target, const UnsharpMaskParams& params, RowRange rows);

}  // namespace quintaro
