#include "platform/imageops/unsharp_mask.h"

#include <cmath>

#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/separable_convolution.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {
RowFinish UnsharpFinish(const UnsharpMaskParams& p) {
  const float amount = static_cast<float>(ClampFinite(p.amount, 0.0, kMaxUnsharpAmount));
  const float threshold = static_cast<float>(ClampFinite(p.threshold, 0.0, 1.0) * 255.0);
  return [amount, threshold](const float* blurred, const std::uint8_t* original, std::uint8_t* out,
                             std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const float v = original[i];
      const float d = v - blurred[i];
      out[i] = std::fabs(d) >= threshold ? FloatToByteRange(v + d * amount) : original[i];
    }
  };
}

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
