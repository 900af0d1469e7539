// The general-effects stage: vignette, scratches, dust and dirt or light leaks, film border,
// ghost, quatro and the six flashes, in that order, on the working image; and the
// effects-folder pictures they would draw.
#include <array>

#include "engine/film/film_border.h"
#include "engine/film/film_effect.h"
#include "engine/film/flash.h"
#include "engine/film/ghost.h"
#include "engine/film/quatro.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/film/vignette.h"
#include "engine/lomo_processor.h"
#include "engine/stages/general_effects_pictures.h"

namespace quintaro {

namespace {

using R = TLomoProcessorParamsV2;

// The stage's effects in the order they draw.
constexpr std::array<FilmEffectRow, 6> kGeneralEffects{{
    {&R::ApplyVignette, VignetteEffect},
    {&R::ApplyScratchesDustDirt, ScratchesDustDirtEffect, ScratchesDustDirtPictures, ScratchesDustDirtFits},
    {&R::ApplyFilm, FilmBorderEffect, FilmBorderPictures},
    {&R::ApplyGhost, GhostEffect},
    {nullptr, QuatroEffect, QuatroPictures},
    {nullptr, FlashesEffect, FlashesPictures, FlashesFits},
}};

}  // namespace

void TLomoProcessor::ApplyGeneralEffects(TLomoProcessorParamsV2 params) {
  FilmEffectContext context{imgBaseWithEffects, Overlays,      CurrentFilmGeometry(), Random,
                            [this] { return SourceSeed(); }, PositionTaken, LomoProcessorParams, {}};
  context.runBands = [this, &params](const std::function<void(int band)>& band) {
    RunBandWorkers(params, [&band](const TLomoProcessorParamsV2&, int quarter) { band(quarter); });
  };
  for (const FilmEffectRow& effect : kGeneralEffects) {
    if (effect.on && !IsTrue(params.*effect.on)) continue;
    // The pictures fitted beside the earlier stages are read from the first effect that draws
    // pictures on: the vignette before it runs beside a fit still in progress.
    if (effect.pictures) WaitForPendingFits();
    effect.apply(params, context);
    if (effect.on) LomoProcessorParams.*effect.on = 1;
  }
  WaitForPendingFits();  // none outlives the stage: Overlays is the application's again
}

void TLomoProcessor::FitEffectsPicturesAhead(const TLomoProcessorParamsV2& params) {
  WaitForPendingFits();
  const FilmGeometry geometry = CurrentFilmGeometry();
  PendingFits = std::async(std::launch::async, [this, params, geometry] {
    try {
      for (const FilmEffectRow& effect : kGeneralEffects)
        if (effect.fit && (!effect.on || IsTrue(params.*effect.on))) effect.fit(params, Overlays, geometry);
    } catch (...) {
      // The application meets the same failure where it can report it.
    }
  });
}

void TLomoProcessor::WaitForPendingFits() {
  if (PendingFits.valid()) PendingFits.get();
}

std::vector<std::string> GeneralEffectsPictures(const TLomoProcessorParamsV2& params) {
  std::vector<std::string> names;
  for (const FilmEffectRow& effect : kGeneralEffects)
    if (effect.pictures && (!effect.on || IsTrue(params.*effect.on))) effect.pictures(params, names);
  return names;
}

}  // namespace quintaro
