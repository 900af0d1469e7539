// The saturation brush: the whole picture takes the lowered saturation, and where the mask
// is painted its own colours come back.
#include <cmath>

#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"
#include "platform/imageops/adjust.h"

namespace quintaro {

void TLomoProcessor::ApplySaturationBrush(int alpha) {
  Bitmap& w = imgBaseWithEffects;
  Bitmap lowered = w;
  AdjustSaturation(lowered, -RoundHalfEven(alpha / 255.0 * 100));
  // The picture as the top layer over its desaturated copy.
  MergeLayers(w, lowered, brushes_.GetBitmap(Brush::Saturation), alpha, lowered);
  w = std::move(lowered);
}

}  // namespace quintaro
