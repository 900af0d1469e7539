/*
 * Provides the two smoothing methods of the noise reduction and the strengths that share the work
 * between them. The blur method keeps detail by merging the picture back over its blur through a
 * mask, while the median method is returned as a multiplier relative to the prepared image.
 */
#include "engine/sharpen/luminance_noise.h"

#include <algorithm>
#include <cstdint>

#include "engine/filters/grayscale.h"
#include "engine/filters/threaded_filters.h"
#include "engine/layer_merge.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/bands.h"
#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// 255 where the picture is brighter than its blur by a grey level of at least 1, else 0:
// the grey of the clipped difference, pushed to white by any detail at all.
void DetailMaskRows(const Bitmap& image, const Bitmap& blurred, Bitmap& mask, RowRange rows) {
  const int width = image.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* o = image.Row(y);
    const std::uint8_t* b = blurred.Row(y);
    std::uint8_t* m = mask.Row(y);
    for (int x = 0; x < width; ++x, o += 3, b += 3) {
      // Each channel is clipped at 0 on its own, so one that lies below its blur cannot cancel
      // another that lies above it: +5 and -9 count as 5 and 0.
      const int db = std::max(0, o[0] - b[0]);
      const int dg = std::max(0, o[1] - b[1]);
      const int dr = std::max(0, o[2] - b[2]);
      m[x] = GreyOf(dr, dg, db) > 0 ? 255 : 0;
    }
  }
}

}  // namespace

LuminanceNoiseStrengths LuminanceNoiseStrengthsFor(int a) {
  a = std::clamp(a, 0, 255);
  LuminanceNoiseStrengths s;
  s.blurStep = a < 255;
  // a = 100 gives blur 200 and no median; a = 128 gives blur 253 and median 2; a = 254 gives 1 and
  // 254. While both steps run the strengths add up to 255. The blur value counts only when
  // blurStep is set.
  s.blur = 2 * a < 255 ? 2 * a : 255 - 2 * (a - 127);
  s.medianStep = a > 127;
  s.median = s.medianStep ? 2 * (a - 127) : 0;
  return s;
}

Bitmap EdgePreservingBlur(const Bitmap& image, double blurRadius, double maskRadius,
                          T8IEBitmapArray& scratch) {
  Bitmap blurred = image;
  ThreadedBlur(blurred, blurRadius, scratch);
  Bitmap mask = Bitmap::Uninitialized(image.Width(), image.Height(), PixelFormat::Gray8);
  ForEachRowBand(image.Width(), image.Height(),
                 [&](RowRange rows) { DetailMaskRows(image, blurred, mask, rows); });
  // Softening the hard 0 or 255 mask makes the change between picture and blur gradual. It has to
  // follow the comparison, which needs the unmerged blur.
  ThreadedBlur(mask, maskRadius, scratch);
  // The picture over its blur, weighed by the softened detail mask.
  MergeLayers(image, blurred, mask, 255, blurred);
  return blurred;
}

int NoiseMedianRadius(int preparedHeight, bool detailEngine) {
  return detailEngine || preparedHeight > 1000 ? 3 : 2;
}

Bitmap CreateNoiseReductionMultiplier(const Bitmap& prepared, int medianRadius,
                                      T8IEBitmapArray& scratch) {
  Bitmap median = prepared;
  Grayscale(median);
  ThreadedGrayscaleMedian(median, medianRadius, scratch);
  Bitmap multiplier;
  // The median is the wanted picture and `prepared` the base it is expressed against, so
  // `prepared` must stay unaltered until here.
  PrepairMultiplierBitmap(median, prepared, multiplier);
  return multiplier;
}

}  // namespace quintaro
