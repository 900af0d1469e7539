// The sharp-and-clean stage: luminance and chroma noise reduction, chromatic aberration
// removal, sharpening, smart contrast, glow and grain, on the working image. Most of them
// reapply a cached multiplier image, so a strength change costs one pass over the picture.
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"
#include "engine/params_fields.h"
#include "engine/pipeline/change_tests.h"
#include "engine/sharpen/edges_mask.h"
#include "engine/sharpen/luminance_noise.h"
#include "engine/sharpen/purple_fringe.h"
#include "engine/filters/threaded_filters.h"

namespace quintaro {

std::string TLomoProcessor::SharpAndCleanRecipe(const std::string& start,
                                                const TLomoProcessorParamsV2& params,
                                                bool withGrain) const {
  std::string recipe = start + " | sharp and clean ";
  recipe += KeepsColour(params) ? 'c' : 'g';  // the chroma cleaning runs on colour only
  const std::uint8_t* record = RecordBytes(params).data();
  for (const RecordField& field : kRecordFields)
    if ((field.groups & kGroupSharpAndClean) &&
        (withGrain || (field.name != "Noise" && field.name != "ApplyNoise")))
      recipe.append(reinterpret_cast<const char*>(record + field.offset),
                    static_cast<std::size_t>(field.Size()));
  return recipe;
}

void TLomoProcessor::ApplySharpAndClean(TLomoProcessorParamsV2 params) {
  const TLomoProcessorParamsV2& p = params;
  SharpAndCleanStartRecipe = WorkingImageRecipe;
  if (IsTrue(LomoProcessorParams.ApplyLuminanceNoiseReduction))
    ApplyLuminanceNoiseReduction(p.LuminanceNoiseReduction);
  // A picture that loses its colours has no colour noise to clean.
  if (KeepsColour(p)) {
    if (IsTrue(p.ApplyChromaNoiseReduction)) ApplyChromaNoiseReduction(p.ChromaNoiseReduction);
    if (IsTrue(p.ApplyChromaticAberrationRemoval))
      ApplyChromaticAberrationRemoval(p.ChromaticAberrationRemoval);
  }
  if (IsTrue(p.ApplySharpen)) ApplySharpen(p.Sharpness, p.SharpenMasking, p.SharpenRadius);
  if (IsTrue(p.ApplySmartContrast)) ApplySmartContrast(p.SmartContrast);
  if (IsTrue(p.ApplyGlow)) ApplyGlow(p.Glow);
  if (IsTrue(p.ApplyNoise)) ApplyGrainPicture(p.Noise);
  WorkingImageRecipe = SharpAndCleanRecipe(SharpAndCleanStartRecipe, LomoProcessorParams, true);
}

void TLomoProcessor::DropHelperWhenNotCaching(Helper helper, Bitmap& bitmap) {
  // A render to a file runs each helper once: keeping them all until the end would hold
  // several full-size pictures at once.
  if (CacheBitmaps) return;
  bitmap = Bitmap();
  helperReady_[helper] = false;
}

void TLomoProcessor::ApplyLuminanceNoiseReduction(int strength) {
  Bitmap& w = imgBaseWithEffects;
  const LuminanceNoiseStrengths s = LuminanceNoiseStrengthsFor(strength);
  if (s.blurStep) {
    // The helper is made from the working image, which is the prepared image in the stages
    // and the image of everything else on the sharp-and-clean fast path.
    if (!HelperReady(hLuminanceNoise) || LuminanceNoiseReductionHelper.Width() != w.Width() ||
        LuminanceNoiseReductionHelper.Height() != w.Height()) {
      T8IEBitmapArray own;
      const Bitmap smoothed =
          EdgePreservingBlur(w, ScaledRadius(8), ScaledRadius(4), FilterScratch(own));
      PrepairMultiplierBitmap(smoothed, w, LuminanceNoiseReductionHelper);
      MarkHelperReady(hLuminanceNoise);
    }
    ApplyMultiplierImage(w, LuminanceNoiseReductionHelper, s.blur);
    DropHelperWhenNotCaching(hLuminanceNoise, LuminanceNoiseReductionHelper);
  }
  if (s.medianStep) {
    ApplyMultiplierImage(w, GetNoiseReductionMultiplier(), s.median);
    DropHelperWhenNotCaching(hNoiseReduction, NoiseReductionMultiplier);
  }
  LomoProcessorParams.ApplyLuminanceNoiseReduction = 1;
  LomoProcessorParams.LuminanceNoiseReduction = strength;
  LomoProcessorParams.LuminanceNoiseTreshold = 0;
}

void TLomoProcessor::ApplyChromaNoiseReduction(int strength) {
  Bitmap& w = imgBaseWithEffects;
  if (!HelperReady(hChromaNoise) || ChromaNoiseReductionHelper.Width() != w.Width() ||
      ChromaNoiseReductionHelper.Height() != w.Height()) {
    ChromaNoiseReductionHelper = w;
    T8IEBitmapArray own;
    ThreadedBlur(ChromaNoiseReductionHelper, ScaledRadius(4), FilterScratch(own));
    MarkHelperReady(hChromaNoise);
  }
  // Colours from the blurred copy, brightness from the picture.
  MergeColorLayers(ChromaNoiseReductionHelper, w, strength, w);
  DropHelperWhenNotCaching(hChromaNoise, ChromaNoiseReductionHelper);
  LomoProcessorParams.ApplyChromaNoiseReduction = 1;
}

void TLomoProcessor::ApplyChromaticAberrationRemoval(int amount) {
  Bitmap& w = imgBaseWithEffects;
  if (w.Empty()) throw ImageError("ApplyChromaticAberrationRemoval: no picture is prepared");
  if (!HelperReady(hChromaticAberration) || ChromaticAberrationHelper.Width() != w.Width() ||
      ChromaticAberrationHelper.Height() != w.Height()) {
    ChromaticAberrationHelper = w;
    RemovePurpleFringe(ChromaticAberrationHelper);
    T8IEBitmapArray own;
    ThreadedBlur(ChromaticAberrationHelper, ScaledRadius(3), FilterScratch(own));
    MarkHelperReady(hChromaticAberration);
  }
  const Bitmap& edges = GetEdgesMask();
  // Colours are replaced only along edges, where the fringes are.
  MergeColorLayers(ChromaticAberrationHelper, w, edges, amount, w);
  DropHelperWhenNotCaching(hChromaticAberration, ChromaticAberrationHelper);
  LomoProcessorParams.ApplyChromaticAberrationRemoval = 1;
}

void TLomoProcessor::ApplySharpen(int strength, int masking, double radius) {
  ApplyMultiplierImage(imgBaseWithEffects, GetSharpenMultiplier(radius, masking), 4 * strength);
  // In a render to a file nothing after this reads the edges mask (the sharpen brush works
  // unmasked), and only a painted sharpen brush may read the multiplier again.
  DropHelperWhenNotCaching(hEdgesMask, EdgesMask);
  const TBrushMaskSet::Slot& brush = brushes_.At(Brush::Sharpen);
  if (!brush.assigned || !brush.shown) DropHelperWhenNotCaching(hSharpen, SharpenMultiplier);
  LomoProcessorParams.ApplySharpen = 1;
  LomoProcessorParams.Sharpness = strength;
}

void TLomoProcessor::ApplySmartContrast(int strength) {
  ApplyMultiplierImage(imgBaseWithEffects, GetMidtoneContrastMultiplier(), 4 * strength);
  DropHelperWhenNotCaching(hMidtoneContrast, MidtoneContrastMultiplier);
  LomoProcessorParams.ApplySmartContrast = 1;
  LomoProcessorParams.SmartContrast = strength;
}

void TLomoProcessor::ApplyGlow(int strength) {
  ApplyMultiplierImage(imgBaseWithEffects, GetGlowMultiplier(), strength);
  DropHelperWhenNotCaching(hGlow, GlowMultiplier);
  LomoProcessorParams.ApplyGlow = 1;
  LomoProcessorParams.Glow = strength;
}

}  // namespace quintaro
