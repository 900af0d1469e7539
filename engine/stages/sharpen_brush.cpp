// The sharpen brush: the working image sharpened through the engine's sharpen multiplier
// (masking 0), blended in through the sharpen mask.
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySharpenBrush(int alpha, double radius) {
  Bitmap& w = imgBaseWithEffects;
  Bitmap sharpened = w;
  ApplyMultiplierImage(sharpened, GetSharpenMultiplier(radius, 0), 255);
  MergeLayers(sharpened, w, brushes_.GetBitmap(Brush::Sharpen), alpha, w);
}

}  // namespace quintaro
