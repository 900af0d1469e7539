// The general-effects stage: vignette, scratches, dust and dirt or light leaks, film border,
// ghost, quatro and the six flashes, in that order, on the working image.
#include "engine/film/film_border.h"
#include "engine/film/flash.h"
#include "engine/film/ghost.h"
#include "engine/film/quatro.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/film/vignette.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyGeneralEffects(TLomoProcessorParamsV2 params) {
  TLomoProcessorParamsV2& applied = LomoProcessorParams;
  if (IsTrue(params.ApplyVignette)) {
    RunBandWorkers(params, [this](const TLomoProcessorParamsV2& p, int quarter) {
      ApplyVignetteToBand(p.VignetteStregth, quarter);
    });
    // Marked once for the eight bands.
    applied.ApplyVignette = 1;
    applied.VignetteStregth = params.VignetteStregth;
  }
  if (IsTrue(params.ApplyScratchesDustDirt)) ApplyScratchesDustDirt(params.ScratchesDustDirtIndex);
  if (IsTrue(params.ApplyFilm)) ApplyFilm();
  if (IsTrue(params.ApplyGhost)) ApplyGhost();
  if (IsTrue(params.ApplyQuatro)) {
    applied.QuatroOneShift = params.QuatroOneShift;
    ApplyQuatro();
  } else {
    applied.QuatroOneShift = 0;
  }
  // A flash is drawn by its alpha (its low byte as transparency); its switch plays no part.
  for (const FlashField& flash : kFlashDrawOrder) {
    const TFlashParams& f = params.*flash.params;
    if (f.alpha > 0) ApplyFlash(flash.colour, f.position, static_cast<std::uint8_t>(f.alpha & 0xFF));
  }
}

void TLomoProcessor::ApplyVignetteToBand(int strength, int quarter) {
  Bitmap& image = imgBaseWithEffects;
  ApplyVignetteBand(image, PrepareVignette(strength, image.Width(), image.Height()), quarter);
}

void TLomoProcessor::ApplyScratchesDustDirt(int index) {
  quintaro::ApplyScratchesDustDirt(imgBaseWithEffects, Overlays, index, CurrentFilmGeometry(),
                                   Random, SourceSeed());
  LomoProcessorParams.ApplyScratchesDustDirt = 1;
  LomoProcessorParams.ScratchesDustDirtIndex = index;
}

void TLomoProcessor::ApplyFlash(TFlashColors colour, int position, std::uint8_t alpha) {
  if (position >= 0 && position < static_cast<int>(PositionTaken.size())) PositionTaken.set(position);
  quintaro::ApplyFlash(imgBaseWithEffects, Overlays, colour, position, alpha, CurrentFilmGeometry());
  if (const FlashField* field = FlashFieldOf(colour)) {
    LomoProcessorParams.*field->apply = 1;
    LomoProcessorParams.*field->params = TFlashParams{position, alpha};
  }
}

void TLomoProcessor::ApplyFilm() {
  quintaro::ApplyFilm(imgBaseWithEffects, Overlays, CurrentFilmGeometry());
  LomoProcessorParams.ApplyFilm = 1;
}

void TLomoProcessor::ApplyGhost() {
  quintaro::ApplyGhost(imgBaseWithEffects, CurrentFilmGeometry());
  LomoProcessorParams.ApplyGhost = 1;
}

void TLomoProcessor::ApplyQuatro() {
  // The shift drawn here goes back to the caller in the applied record.
  quintaro::ApplyQuatro(imgBaseWithEffects, Overlays, LomoProcessorParams.QuatroOneShift,
                        CurrentFilmGeometry(), Random, SourceSeed());
  LomoProcessorParams.ApplyQuatro = 1;
}

}  // namespace quintaro
