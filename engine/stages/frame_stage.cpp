// The white frame, applied last on every application: the picture is enlarged by d pixels
// in each direction, d thousandths of its larger side, with d div 2 at the left and top.
#include <algorithm>

#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {

void TLomoProcessor::ApplyFrame(int frameWidth) {
  // The detail view and a brush being painted keep the geometry of their masks.
  if (FPartImageVisible) return;
  if (!brushes_.AllShown()) return;
  LomoProcessorParams.ApplyFrame = 1;
  if (frameWidth <= 0) return;  // a negative width from a file draws no frame
  const Bitmap& w = imgBaseWithEffects;
  const double longer = std::max(w.Width(), w.Height());
  // At most the larger side again, so the sizes stay integers.
  const int d = RoundToIntClamped(std::min(frameWidth, 1000) / 1000.0 * longer, 0, 1 << 30);
  if (d == 0) return;
  imgBaseWithEffects =
      ResizeCanvas(w, w.Width() + d, w.Height() + d, d / 2, d / 2, Rgb{255, 255, 255});
}

}  // namespace quintaro
