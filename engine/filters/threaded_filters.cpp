/*
 * Pairs each filter with the margin its reach demands and hands it to the band runner. Blur and
 * sharpen read one bitmap and write another, so they go through the slots' spares; the median
 * rewrites the slot itself.
 */
#include "engine/filters/threaded_filters.h"

#include <algorithm>

#include "engine/filters/grayscale_median.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/sharpen.h"

namespace quintaro {

int BlurMargin(double radius) { return GaussianBlurReach(radius); }

void ThreadedBlur(Bitmap& bitmap, double radius, T8IEBitmapArray& scratch, int bandCount) {
  const int margin = BlurMargin(radius);
  if (margin == 0) return;  // the identity
  RunOverlappingBandsInto(bitmap, margin, scratch, bandCount,
                          [radius](const Bitmap& band, Bitmap& out) {
                            // Margin rows are filtered too, but just the core returns: with height
                            // 100, 4 bands and margin 5, band 2 filters rows 20..54 and gives back
                            // 25..49.
                            GaussianBlurRows(band, out, radius, {0, band.Height()});
                          });
}

void ThreadedSharpen(Bitmap& bitmap, int value, int neighbourhood, T8IEBitmapArray& scratch,
                     int bandCount) {
  const int margin = SharpenReach(neighbourhood);
  if (margin == 0) return;  // the identity
  RunOverlappingBandsInto(bitmap, margin, scratch, bandCount,
                          [value, neighbourhood](const Bitmap& band, Bitmap& out) {
                            SharpenRows(band, out, value, neighbourhood, {0, band.Height()});
                          });
}

void ThreadedGrayscaleMedian(Bitmap& bitmap, int radius, T8IEBitmapArray& scratch,
                             int bandCount) {
  // No early return at radius 0, because the filter still turns a colour picture grey.
  const int r = std::max(radius, 0);
  RunOverlappingBands(bitmap, r, scratch, bandCount,
                      [r](Bitmap& band) { GrayscaleMedian(band, r); });
}

}  // namespace quintaro
