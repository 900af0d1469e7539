#pragma once
// The slow filters over four or eight overlapping row bands (platform/band_runner.h),
// each band in a slot of the caller's scratch set. The margin of each filter is its
// reach, so the result equals the single-threaded filter. The band count defaults to
// this machine's (FilterBandCount) and may be given for tests (1..8).

#include "engine/filters/overlapping_bands.h"
#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// The smallest integer not below twice the radius: how far the blur reaches (the image
// layer's GaussianBlurReach). A radius that is not positive (or NaN) gives 0; one above
// the blur's largest radius counts as that radius.
int BlurMargin(double radius);

// Gaussian blur of radius `radius` (platform/imageops/gaussian_blur.h); margin
// BlurMargin(radius).
void ThreadedBlur(Bitmap& bitmap, double radius, T8IEBitmapArray& scratch,
                  int bandCount = FilterBandCount());

// Sharpening with intensity `value` over the given neighbourhood
// (platform/imageops/sharpen.h); margin = the neighbourhood.
void ThreadedSharpen(Bitmap& bitmap, int value, int neighbourhood, T8IEBitmapArray& scratch,
                     int bandCount = FilterBandCount());

// Grey median of radius `radius` (grayscale_median.h); margin = radius.
void ThreadedGrayscaleMedian(Bitmap& bitmap, int radius, T8IEBitmapArray& scratch,
                             int bandCount = FilterBandCount());

}  // namespace quintaro
