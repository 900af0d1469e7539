// The engine's side of the film effects that are not stage bodies: its sizes for the
// overlays, random parameters and grain.
#include "engine/film/film_border.h"
#include "engine/film/flash_colours.h"
#include "engine/film/grain.h"
#include "engine/film/quatro.h"
#include "engine/film/random_params.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::SetEffectsFolder(const std::filesystem::path& folder) {
  if (folder == Overlays.Folder()) return;
  Overlays.SetFolder(folder);
}

std::vector<std::string> TLomoProcessor::EffectsPicturesFor(const TLomoProcessorParamsV2& params) const {
  std::vector<std::string> names;
  if (IsTrue(params.ApplyScratchesDustDirt) && params.ScratchesDustDirtIndex >= 1)
    names.push_back(ScratchesDustDirtPictureName(params.ScratchesDustDirtIndex));
  if (IsTrue(params.ApplyFilm)) names.emplace_back(kFilmPictureName);
  if (IsTrue(params.ApplyQuatro)) names.emplace_back(kQuatroPictureName);
  for (const FlashField& flash : kFlashDrawOrder) {
    const TFlashParams& f = params.*flash.params;
    if ((f.alpha & 0xFF) != 0 && f.position >= kFirstFlashPosition && f.position <= kLastFlashPosition)
      names.push_back(FlashPictureName(flash.colour, f.position));
  }
  return names;
}

FilmGeometry TLomoProcessor::CurrentFilmGeometry() const {
  FilmGeometry g;
  g.resultWidth = GetResultImageWidth();
  g.resultHeight = nResultImageHeight;
  g.simplification = ImageSimplificationApplied;
  g.preparedWidth = imgBase.Width();
  g.preparedHeight = imgBase.Height();
  g.fullWidth = nFullImageWidth;
  g.fullHeight = nFullImageHeight;
  g.detailEngine = FPartImageVisible;
  return g;
}

TLomoProcessorParamsV2 TLomoProcessor::RandomParams(const TLomoProcessorParamsV2& processorParams) {
  const RandomParamsContext context{imgBaseWithEffects.Width(), imgBaseWithEffects.Height(),
                                    nResultImageHeight, &PositionTaken};
  return quintaro::RandomParams(processorParams, context, Random);
}

}  // namespace quintaro
