/*
 * Sharpens by running the separable filter with a box kernel, which yields the neighbourhood mean,
 * and a finish that pushes each value away from that mean. Both entry points clamp their settings
 * first and share the same kernel and finish.
 */
#include "platform/imageops/sharpen.h"

#include <algorithm>

#include "platform/imageops/separable_convolution.h"

namespace quintaro {

namespace {
// Intensity 16 gives an amount of 0.5: v = 100 with mean 90 becomes 105. Threshold 0 lets every
// difference through.
RowFinish SharpenFinish(int intensity) { return FinishSharpened(static_cast<float>(intensity) / 32.0f, 0.0f); }

int ClampIntensity(int intensity) { return std::clamp(intensity, 0, kMaxSharpenIntensity); }

// The square mean, separable: equal taps over -reach..reach.
SymmetricKernel BoxKernel(int reach) {
  SymmetricKernel kernel;
  // Only the centre and one side are stored: reach 1 gives two taps of 1/3, applied as centre plus
  // both neighbours.
  kernel.taps.assign(static_cast<std::size_t>(reach) + 1, 1.0f / static_cast<float>(2 * reach + 1));
  return kernel;
}
}  // namespace

int SharpenReach(int neighbourhood) { return std::clamp(neighbourhood, 0, kMaxSharpenNeighbourhood); }

void Sharpen(Bitmap& bitmap, int intensity, int neighbourhood, RowThreads threads) {
  intensity = ClampIntensity(intensity);
  const int reach = SharpenReach(neighbourhood);
  // An unchanged bitmap needs no work here, whereas SharpenRows must still fill its target.
  if (bitmap.Empty() || intensity == 0 || reach == 0) return;
  SeparableFilterInPlace(bitmap, BoxKernel(reach), SharpenFinish(intensity), threads);
}

void SharpenRows(const Bitmap& source, Bitmap& target, int intensity, int neighbourhood, RowRange rows) {
  // Intensity 0 or neighbourhood 0 gives v + 0 or v + (v - v) * a: the row form copies.
  const int reach = SharpenReach(neighbourhood);
  SeparableFilterRows(source, target, BoxKernel(reach), SharpenFinish(ClampIntensity(intensity)),
                      rows, "SharpenRows");
}

}  // namespace quintaro
