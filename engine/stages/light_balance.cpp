// The light balance, first step of the brushes stage: the negative of a wide grey blur of the
// working image overlaid on it, made once per prepared image.
#include "engine/lomo_processor.h"
#include "engine/sharpen/light_balance.h"

namespace quintaro {

void TLomoProcessor::ApplyLightBalance(int strength) {
  Bitmap& w = imgBaseWithEffects;
  // Made from the working image: kept only for a working image made the same way.
  if (!HelperReady(hLightBalance) || LightBalanceHelperRecipe != WorkingImageRecipe ||
      LightBalanceHelper.Width() != w.Width() || LightBalanceHelper.Height() != w.Height()) {
    T8IEBitmapArray own;
    LightBalanceHelper = BuildLightBalanceHelper(w, ScaledRadius(20), FilterScratch(own));
    MarkHelperReady(hLightBalance);
    LightBalanceHelperRecipe = WorkingImageRecipe;
  }
  ApplyLightBalanceHelper(w, LightBalanceHelper, strength);
  LomoProcessorParams.ApplyLightBalance = 1;
  LomoProcessorParams.LeftCrop = strength;
}

}  // namespace quintaro
