// The engine's helper images of the sharpening and cleaning effects: each is built on first
// need for the current prepared image and reused while it stays ready (HelperReady).
#include "engine/lomo_processor.h"
#include "engine/sharpen/edges_mask.h"
#include "engine/sharpen/filter_scale.h"
#include "engine/sharpen/luminance_noise.h"
#include "engine/sharpen/midtone_glow.h"
#include "engine/sharpen/sharpen_multiplier.h"

namespace quintaro {

namespace {

bool SameSize(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

}  // namespace

double TLomoProcessor::ScaledRadius(double radius) const {
  return quintaro::ScaledRadius(radius, imgBase.Height(), nFullImageHeight, FPartImageVisible);
}

const Bitmap& TLomoProcessor::GetSharpenMultiplier(double radius, int masking) {
  if (imgBase.Empty()) throw ImageError("GetSharpenMultiplier: no picture is prepared");
  if (HelperReady(hSharpen) && radius == LastSharpenRadius && masking == LastSharpenMasking &&
      SameSize(SharpenMultiplier, imgBase))
    return SharpenMultiplier;
  const SharpenSettings settings =
      SharpenSettingsFor(radius, imgBase.Height(), nFullImageHeight, FPartImageVisible);
  const Bitmap* edges = masking > 0 ? &GetEdgesMask() : nullptr;
  T8IEBitmapArray own;
  helperReady_[hSharpen] = false;  // until the new one is complete
  SharpenMultiplier = CreateSharpenMultiplier(imgBase, settings, edges, masking, FilterScratch(own));
  LastSharpenRadius = radius;
  LastSharpenMasking = masking;
  MarkHelperReady(hSharpen);
  return SharpenMultiplier;
}

const Bitmap& TLomoProcessor::GetEdgesMask() {
  if (HelperReady(hEdgesMask) && SameSize(EdgesMask, imgBase)) return EdgesMask;
  // Made from the working image; after the frame has enlarged it, from the prepared image.
  const Bitmap& source =
      SameSize(imgBaseWithEffects, imgBase) ? imgBaseWithEffects : imgBase;
  T8IEBitmapArray own;
  EdgesMask = BuildEdgesMask(source, ScaledRadius(3), FilterScratch(own));
  MarkHelperReady(hEdgesMask);
  return EdgesMask;
}

const Bitmap& TLomoProcessor::GetNoiseReductionMultiplier() {
  if (HelperReady(hNoiseReduction) && SameSize(NoiseReductionMultiplier, imgBase))
    return NoiseReductionMultiplier;
  T8IEBitmapArray own;
  NoiseReductionMultiplier = CreateNoiseReductionMultiplier(
      imgBase, NoiseMedianRadius(imgBase.Height(), FPartImageVisible), FilterScratch(own));
  MarkHelperReady(hNoiseReduction);
  return NoiseReductionMultiplier;
}

const Bitmap& TLomoProcessor::GetMidtoneContrastMultiplier() {
  if (HelperReady(hMidtoneContrast) && SameSize(MidtoneContrastMultiplier, imgBase))
    return MidtoneContrastMultiplier;
  const double radius = FPartImageVisible ? 16.0 : RoundHalfEven(ScaledRadius(16));
  MidtoneContrastMultiplier = CreateMidtoneContrastMultiplier(imgBase, radius);
  MarkHelperReady(hMidtoneContrast);
  return MidtoneContrastMultiplier;
}

const Bitmap& TLomoProcessor::GetGlowMultiplier() {
  if (HelperReady(hGlow) && SameSize(GlowMultiplier, imgBase)) return GlowMultiplier;
  T8IEBitmapArray own;
  GlowMultiplier = CreateGlowMultiplier(imgBase, ScaledRadius(12), FilterScratch(own));
  MarkHelperReady(hGlow);
  return GlowMultiplier;
}

}  // namespace quintaro
