#include "engine/filters/threaded_filters.h"

#include <algorithm>
#include <cmath>

#include "engine/filters/grayscale_median.h"

namespace quintaro {

namespace {
// Beyond any picture height; keeps the margin arithmetic far from overflow.
constexpr int kMarginCap = 1 << 29;
}  // namespace

int BlurMargin(double radius) {
  if (!(radius > 0.0)) return 0;
  const double reach = std::ceil(2.0 * radius);
  return reach >= kMarginCap ? kMarginCap : static_cast<int>(reach);
}

void ThreadedGrayscaleMedian(Bitmap& bitmap, int radius, T8IEBitmapArray& scratch,
                             int bandCount) {
  const int r = std::max(radius, 0);
  RunOverlappingBands(bitmap, r, scratch, bandCount,
                      [r](Bitmap& band) { GrayscaleMedian(band, r); });
}

}  // namespace quintaro
