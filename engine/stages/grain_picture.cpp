// The film grain: the grain picture's change to the working image, kept as a multiplier and
// applied at the grain strength, so a new strength only scales again.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/film/grain_picture.h"
#include "engine/lomo_processor.h"

namespace quintaro {

std::string TLomoProcessor::GrainRecipeOf(const std::string& start,
                                          const TLomoProcessorParamsV2& params) const {
  return SharpAndCleanRecipe(start, params, false);
}

void TLomoProcessor::ApplyGrainPicture(int strength) {
  LomoProcessorParams.ApplyNoise = 1;
  LomoProcessorParams.Noise = strength;
  // The multiplier holds the grain over the picture it was made from: a picture made another
  // way gets one of its own.
  std::string recipe = GrainRecipeOf(SharpAndCleanStartRecipe, LomoProcessorParams);
  if (!HelperReady(hGrain) || recipe != GrainMultiplierRecipe) {
    const FilmGeometry geometry = CurrentFilmGeometry();
    const int zoom = GrainZoom(geometry.resultWidth, geometry.resultHeight);
    // The zoomed tile outlives new preparations while the zoom stays and it covers the
    // full-size area.
    const auto grain = Overlays.Get(kGrainPictureName);
    if (!grain) return;  // logged; no grain
    const Bitmap& cached = FullGrainHelperBitmap;
    const int coverWidth = std::max(geometry.fullWidth, 1), coverHeight = std::max(geometry.fullHeight, 1);
    const bool covers = cached.Width() >= std::min(coverWidth, ZoomedGrainSide(grain->Width(), zoom)) &&
                        cached.Height() >= std::min(coverHeight, ZoomedGrainSide(grain->Height(), zoom));
    if (!FullGrainHelperReady || zoom != PriorNoiseZoom || !covers) {
      FullGrainHelperBitmap = ZoomGrainTile(*grain, zoom, coverWidth, coverHeight);
      FullGrainHelperReady = true;
      PriorNoiseZoom = zoom;
    }
    // A render without caches uses the tile up.
    GrainHelperBitmap = GrainHelperFromTile(
        CacheBitmaps ? FullGrainHelperBitmap : std::move(FullGrainHelperBitmap), geometry);
    PrepairMultiplierBitmap(GrainOverlaid(imgBaseWithEffects, GrainHelperBitmap),
                            imgBaseWithEffects, GrainMultiplierBitmap);
    MarkHelperReady(hGrain);
    GrainMultiplierRecipe = std::move(recipe);
    if (!CacheBitmaps) {
      // A render to a file keeps only the multiplier: the tiles are for the next preview.
      FullGrainHelperBitmap = Bitmap();
      FullGrainHelperReady = false;
      GrainHelperBitmap = Bitmap();
    }
  }
  ApplyMultiplierImage(imgBaseWithEffects, GrainMultiplierBitmap, strength);
}

}  // namespace quintaro
