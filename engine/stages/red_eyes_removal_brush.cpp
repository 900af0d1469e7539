// The red-eye removal brush: the red-eye-removed picture where the mask is painted, at full
// strength.
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"
#include "platform/imageops/red_eye.h"

namespace quintaro {

void TLomoProcessor::ApplyRedEyesRemovalBrush() {
  Bitmap& w = imgBaseWithEffects;
  Bitmap removed = w;
  RemoveRedEyes(removed);
  MergeLayers(removed, w, brushes_.GetBitmap(Brush::RedEyesRemoval), 255, w);
}

}  // namespace quintaro
