// The soften brush: a blurred copy of the working image with optional grain, kept while the
// noise setting and the image before the brushes stay, blended in through the soften mask.
#include "engine/brushes/brush_effects.h"
#include "engine/film/grain.h"
#include "engine/filters/threaded_filters.h"
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySoftenBrush(int alpha, int noise) {
  Bitmap& w = imgBaseWithEffects;
  // Keyed on the noise it was made with (a cache made without grain is never taken for one
  // with grain, whatever the record of the last application held) and on the working image
  // it was made from.
  if (!HelperReady(hSoftenBrush) || SoftenBrushHelperNoise != noise ||
      SoftenBrushHelperRecipe != WorkingImageRecipe || SoftenBrushHelper.Width() != w.Width() ||
      SoftenBrushHelper.Height() != w.Height()) {
    helperReady_[hSoftenBrush] = false;  // until the new one is complete
    SoftenBrushHelper = w;
    T8IEBitmapArray own;
    ThreadedBlur(SoftenBrushHelper, SoftenBlurRadius(w.Height(), nFullImageHeight, FPartImageVisible),
                 FilterScratch(own));
    const int grain =
        SoftenGrainAmount(noise, w.Width(), nFullImageWidth, FPartImageVisible);
    if (grain != 0) {
      // Seeded by the source file, so the same picture always gets the same grain.
      Random.Seed(SourceSeed());
      AddGrain(SoftenBrushHelper, grain, Random);
    }
    SoftenBrushHelperNoise = noise;
    SoftenBrushHelperRecipe = WorkingImageRecipe;
    MarkHelperReady(hSoftenBrush);
  }
  MergeLayers(SoftenBrushHelper, w, brushes_.GetBitmap(Brush::Soften), alpha, w);
}

}  // namespace quintaro
