#pragma once
// The slow filters over four or eight overlapping row bands (platform/band_runner.h),
// each band in a slot of the caller's scratch set. The margin of each filter is its
// reach, so the result equals the single-threaded filter. The band count defaults to
// this machine's (FilterBandCount) and may be given for tests (1..8).

#include "engine/filters/overlapping_bands.h"
#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// The smallest integer not below twice the radius: how far the blur reaches.
// A radius that is not positive (or NaN) gives 0; a huge one is capped.
int BlurMargin(double radius);

// Grey median of radius `radius` (grayscale_median.h); margin = radius.
void ThreadedGrayscaleMedian(Bitmap& bitmap, int radius, T8IEBitmapArray& scratch,
                             int bandCount = FilterBandCount());

}  // namespace quintaro
