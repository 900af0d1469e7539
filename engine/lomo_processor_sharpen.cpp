// The engine's helper images of the sharpening and cleaning effects: each is built on first
// need for the current prepared image and reused while it stays ready (HelperReady).
#include <algorithm>

#include "engine/lomo_processor.h"
#include "engine/pipeline/change_tests.h"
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

bool TLomoProcessor::SharpenMultiplierReady(double radius, int masking) const {
  return HelperReady(hSharpen) && radius == LastSharpenRadius && masking == LastSharpenMasking &&
         SameSize(SharpenMultiplier, imgBase);
}

const Bitmap& TLomoProcessor::GetSharpenMultiplier(double radius, int masking) {
  if (imgBase.Empty()) throw ImageError("GetSharpenMultiplier: no picture is prepared");
  // The sliders' ranges: a caller's radius of thousands would sharpen over whole bands.
  radius = ClampFinite(radius, -1.0, 100.0);
  masking = std::clamp(masking, 0, 100);
  if (SharpenMultiplierReady(radius, masking)) return SharpenMultiplier;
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
  // Made from the prepared image, like the sharpen multiplier it masks and as long as it
  // lives: from the working image it would keep the edges of whichever picture first needed
  // it, and a fresh engine would show other ones.
  T8IEBitmapArray own;
  EdgesMask = BuildEdgesMask(imgBase, ScaledRadius(3), FilterScratch(own));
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

bool TLomoProcessor::SharpAndCleanChain(const TLomoProcessorParamsV2& p, const Bitmap& image,
                                        std::vector<MultiplierStep>& steps) const {
  const auto add = [&](Helper helper, const Bitmap& multiplier, int strength) {
    if (!HelperReady(helper) || !SameSize(multiplier, image)) return false;
    steps.push_back({&multiplier, strength});
    return true;
  };
  if (IsTrue(LomoProcessorParams.ApplyLuminanceNoiseReduction)) {
    const LuminanceNoiseStrengths s = LuminanceNoiseStrengthsFor(p.LuminanceNoiseReduction);
    if (s.blurStep && !add(hLuminanceNoise, LuminanceNoiseReductionHelper, s.blur)) return false;
    if (s.medianStep && !add(hNoiseReduction, NoiseReductionMultiplier, s.median)) return false;
  }
  if (KeepsColour(p) &&
      (IsTrue(p.ApplyChromaNoiseReduction) || IsTrue(p.ApplyChromaticAberrationRemoval)))
    return false;
  if (IsTrue(p.ApplySharpen) && (!SharpenMultiplierReady(p.SharpenRadius, p.SharpenMasking) ||
                                 !add(hSharpen, SharpenMultiplier, 4 * p.Sharpness)))
    return false;
  if (IsTrue(p.ApplySmartContrast) &&
      !add(hMidtoneContrast, MidtoneContrastMultiplier, 4 * p.SmartContrast))
    return false;
  if (IsTrue(p.ApplyGlow) && !add(hGlow, GlowMultiplier, p.Glow)) return false;
  // The chain runs on the fast path's image of everything else.
  if (IsTrue(p.ApplyNoise) &&
      (GrainRecipeOf(Stages.Recipe(StageInput::AllButSharpAndClean), p) != GrainMultiplierRecipe ||
       !add(hGrain, GrainMultiplierBitmap, p.Noise)))
    return false;
  return true;
}

}  // namespace quintaro
