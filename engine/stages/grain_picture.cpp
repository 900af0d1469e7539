// The film grain: the grain picture's change to the working image, kept as a multiplier and
// applied at the grain strength, so a new strength only scales again.
#include "engine/film/grain_picture.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyGrainPicture(int strength) {
  LomoProcessorParams.ApplyNoise = 1;
  LomoProcessorParams.Noise = strength;
  if (!helperReady_[hGrain]) {
    const FilmGeometry geometry = CurrentFilmGeometry();
    const int zoom = GrainZoom(geometry.resultWidth, geometry.resultHeight);
    // The zoomed tile outlives new preparations while the zoom stays.
    if (!FullGrainHelperReady || zoom != PriorNoiseZoom) {
      const auto grain = Overlays.Get(kGrainPictureName);
      if (!grain) return;  // logged; no grain
      FullGrainHelperBitmap = ZoomGrainTile(*grain, zoom);
      FullGrainHelperReady = true;
      PriorNoiseZoom = zoom;
    }
    GrainHelperBitmap = GrainHelperFromTile(FullGrainHelperBitmap, geometry);
    PrepairMultiplierBitmap(GrainOverlaid(imgBaseWithEffects, GrainHelperBitmap),
                            imgBaseWithEffects, GrainMultiplierBitmap);
    helperReady_[hGrain] = true;
  }
  ApplyMultiplierImage(imgBaseWithEffects, GrainMultiplierBitmap, strength);
}

}  // namespace quintaro
