/*
 * Hands a layer and its multiplier to the free function, adding the engine's QuarterDone.
 */
#include "engine/lomo_processor.h"
#include "engine/multiplier/multiplier_image.h"

namespace quintaro {

void TLomoProcessor::ApplyMultiplierImage(Bitmap& layer, const Bitmap& multiplierBitmap,
                                          int strength) {
  // Unqualified, the name would find this three-argument member and not compile.
  quintaro::ApplyMultiplierImage(layer, multiplierBitmap, strength, QuarterDone);
}

}  // namespace quintaro
