// The lighten brush: the working image scaled by the prepared image's screen multiplier,
// blended in through the lighten mask.
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyLightenBrush(int alpha) {
  Bitmap& w = imgBaseWithEffects;
  Bitmap lightened = w;
  ApplyMultiplierImage(lightened, LightenBrushMultiplier(), 255);
  MergeLayers(lightened, w, brushes_.GetBitmap(Brush::Lighten), alpha, w);
}

}  // namespace quintaro
