// The darken brush: the working image scaled by the prepared image's darken multiplier,
// blended in through the darken mask.
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyDarkenBrush(int alpha) {
  Bitmap& w = imgBaseWithEffects;
  Bitmap darkened = w;
  ApplyMultiplierImage(darkened, DarkenBrushMultiplier(), 255);
  MergeLayers(darkened, w, brushes_.GetBitmap(Brush::Darken), alpha, w);
}

}  // namespace quintaro
