// The engine's side of the film effects that are not stage bodies: its sizes for the
// overlays, random parameters and grain.
#include "engine/film/grain.h"
#include "engine/film/random_params.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::SetEffectsFolder(const std::filesystem::path& folder) {
  WaitForPendingFits();
  if (folder == Overlays.Folder()) return;
  Overlays.SetFolder(folder);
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
