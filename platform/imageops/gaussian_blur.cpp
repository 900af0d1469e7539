/*
 * Turns a radius into one half of a normalised symmetric kernel and hands it to the separable
 * filter, which runs either over given rows into a second bitmap or in place over the whole
 * picture.
 */
#include "platform/imageops/gaussian_blur.h"

#include <cmath>

#include "platform/numeric.h"

namespace quintaro {

double ClampBlurRadius(double radius) { return ClampFinite(radius, 0.0, kMaxBlurRadius); }

int GaussianBlurReach(double radius) {
  return static_cast<int>(std::ceil(2.0 * ClampBlurRadius(radius)));
}

SymmetricKernel GaussianKernel(double radius) {
  const double r = ClampBlurRadius(radius);
  const int reach = GaussianBlurReach(r);
  SymmetricKernel kernel;
  kernel.taps.assign(static_cast<std::size_t>(reach) + 1, 0.0f);
  if (reach == 0) {
    kernel.taps[0] = 1.0f;
    return kernel;
  }
  const double sigma = r / 2.0;
  std::vector<double> w(static_cast<std::size_t>(reach) + 1);
  double sum = 0.0;
  for (int k = 0; k <= reach; ++k) {
    w[k] = std::exp(-static_cast<double>(k) * k / (2.0 * sigma * sigma));
    // Tap k serves both sides of the centre, so it counts twice; dividing by sum then makes the
    // full kernel add up to about 1. For r = 0.5, w is 1 and exp(-8), about 0.0003.
    sum += k == 0 ? w[k] : 2.0 * w[k];
  }
  for (int k = 0; k <= reach; ++k) kernel.taps[k] = static_cast<float>(w[k] / sum);
  return kernel;
}

void GaussianBlurRows(const Bitmap& source, Bitmap& target, double radius, RowRange rows) {
  SeparableFilterRows(source, target, GaussianKernel(radius), FinishRounded, rows, "GaussianBlurRows");
}

void GaussianBlur(Bitmap& bitmap, double radius, RowThreads threads) {
  if (bitmap.Empty() || GaussianBlurReach(radius) == 0) return;
  SeparableFilterInPlace(bitmap, GaussianKernel(radius), FinishRounded, threads);
}

}  // namespace quintaro
