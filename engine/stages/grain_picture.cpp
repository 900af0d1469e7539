// The film grain: the grain picture's change to the working image, kept as a multiplier and
// applied at the grain strength, so a new strength only scales again.
#include <string>
#include <utility>

#include "engine/film/grain_picture.h"
#include "engine/lomo_processor.h"

namespace quintaro {

std::string TLomoProcessor::GrainRecipeOf(const std::string& start,
                                          const TLomoProcessorParamsV2& params) const {
  // The grain itself depends on the file and on where the picture's part lies.
  return SharpAndCleanRecipe(start, params, false) + "|grain " + std::to_string(GrainSeed()) + " " +
         std::to_string(PartOrigin.X) + " " + std::to_string(PartOrigin.Y);
}

std::uint32_t TLomoProcessor::GrainSeed() const { return PartSeed ? *PartSeed : SourceSeed(); }

void TLomoProcessor::PlacePart(TPoint origin, std::uint32_t seed) {
  PartOrigin = origin;
  PartSeed = seed;
  helperReady_[hGrain] = false;
}

void TLomoProcessor::ApplyGrainPicture(int strength) {
  LomoProcessorParams.ApplyNoise = 1;
  LomoProcessorParams.Noise = strength;
  // The multiplier holds the grain over the picture it was made from: a picture made another
  // way gets one of its own.
  std::string recipe = GrainRecipeOf(SharpAndCleanStartRecipe, LomoProcessorParams);
  if (!HelperReady(hGrain) || recipe != GrainMultiplierRecipe) {
    const GrainView view = GrainViewOf(CurrentFilmGeometry(), imgBaseWithEffects.Width(),
                                       imgBaseWithEffects.Height(), PartOrigin.X, PartOrigin.Y, GrainSeed());
    if (GrainPictureOfView.Empty() || !(GrainPictureView == view)) {
      GrainPictureOfView = GrainPicture(view);
      GrainPictureView = view;
    }
    PrepairMultiplierBitmap(GrainOverlaid(imgBaseWithEffects, GrainPictureOfView), imgBaseWithEffects,
                            GrainMultiplierBitmap);
    if (!CacheBitmaps) GrainPictureOfView = Bitmap();
    MarkHelperReady(hGrain);
    GrainMultiplierRecipe = std::move(recipe);
  }
  ApplyMultiplierImage(imgBaseWithEffects, GrainMultiplierBitmap, strength);
}

}  // namespace quintaro
