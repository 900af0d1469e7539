#pragma once
// Motion blur: every pixel becomes the weighted mean of the pixels on a trail behind it,
// at distances k = 0..radius along the direction `angle` (degrees, counter-clockwise from
// the positive x axis as seen on screen, so 90 points up). Sample k is the pixel at
// (x + round(k cos a), y - round(k sin a)) with weight exp(-k^2 / (2 sigma^2)); positions
// outside the picture take the nearest border pixel. Radius 0 is the identity.
//
// Radius is limited to 0..kMaxMotionBlurRadius, sigma to kMinMotionBlurSigma..1e6 (NaN
// gives the minimum, which keeps only the pixel itself); a NaN or infinite angle counts
// as 0. Reach: `radius` pixels on either axis. The alpha plane is left as it is.

#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr int kMaxMotionBlurRadius = 500;
inline constexpr double kMinMotionBlurSigma = 0.01;

struct MotionBlurParams {
  double angle = 0.0;  // degrees
  int radius = 0;      // pixels
  double sigma = 1.0;  // pixels along the trail
};

void MotionBlur(Bitmap& bitmap, const MotionBlurParams& params);

// Writes rows `rows` of the result for `source` into `target` (same size and format, not
// the source; ImageError otherwise).
void MotionBlurRows(const Bitmap& source, Bitmap& target, const MotionBlurParams& params, RowRange rows);

}  // namespace quintaro
