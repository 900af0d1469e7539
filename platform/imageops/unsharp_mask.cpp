/*
 * Sharpens by handing a Gaussian kernel and a sharpening finish to the shared separable filter.
 * The in-place form returns early when nothing would change, while the row form still runs the
 * filter.
 */
#include "platform/imageops/unsharp_mask.h"

#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/separable_convolution.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {
RowFinish UnsharpFinish(const UnsharpMaskParams& p) {
  // The threshold fraction becomes levels here: 0.1 gives 25.5.
  return FinishSharpened(static_cast<float>(ClampFinite(p.amount, 0.0, kMaxUnsharpAmount)),
                         static_cast<float>(ClampFinite(p.threshold, 0.0, 1.0) * 255.0));
}

// Negative and NaN amounts clamp to 0, so they count as identity too.
bool IsIdentity(const UnsharpMaskParams& p) {
  return GaussianBlurReach(p.radius) == 0 || !(ClampFinite(p.amount, 0.0, kMaxUnsharpAmount) > 0.0);
}
}  // namespace

void UnsharpMask(Bitmap& bitmap, const UnsharpMaskParams& params, RowThreads threads) {
  if (bitmap.Empty() || IsIdentity(params)) return;
  SeparableFilterInPlace(bitmap, GaussianKernel(params.radius), UnsharpFinish(params), threads);
}

void UnsharpMaskRows(const Bitmap& source, Bitmap& target, const UnsharpMaskParams& params, RowRange rows) {
  // Amount 0 gives v + d * 0 = v: the row form copies.
  SeparableFilterRows(source, target, GaussianKernel(params.radius), UnsharpFinish(params), rows,
                      "UnsharpMaskRows");
}

}  // namespace quintaro
