#include "engine/lomo_processor.h"
#include "engine/multiplier/multiplier_image.h"

namespace quintaro {

void TLomoProcessor::PrepairMultiplierBitmap(const Bitmap& topLayer, const Bitmap& bottomLayer,
                                             Bitmap& output) {
  quintaro::PrepairMultiplierBitmap(topLayer, bottomLayer, output);
}

void TLomoProcessor::ApplyMultiplierImage(Bitmap& layer, const Bitmap& multiplierBitmap,
                                          int strength) {
  quintaro::ApplyMultiplierImage(layer, multiplierBitmap, strength, QuarterDone);
}

void TLomoProcessor::ReverseMultiplierImage(Bitmap& layer, const Bitmap& multiplierBitmap,
                                            int strength) {
  quintaro::ReverseMultiplierImage(layer, multiplierBitmap, strength);
}

}  // namespace quintaro
