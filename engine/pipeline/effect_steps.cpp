// Steps the stages and the fast paths share, each under the condition that turns it on, and
// the starting methods of the stage workers.
#include <cstring>
#include <utility>

#include "engine/lomo_processor.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

// --- moving the working image -------------------------------------------------------------

namespace {

// A copy over the row bands: the caches are written several times per application.
void CopyPixelsBanded(Bitmap& target, const Bitmap& source) {
  // Copying a picture onto itself has nothing to do, and memcpy must not be given overlapping
  // ranges.
  if (&target == &source) return;
  // The banded copy only overwrites rows the target already has, so a target of another size or
  // format, or an alpha on either side, takes the whole assignment instead.
  if (target.Width() != source.Width() || target.Height() != source.Height() ||
      target.Format() != source.Format() || target.HasAlpha() || source.HasAlpha()) {
    target = source;
    return;
  }
  // One stride serves both pictures because their width and format match here. A band of rows 100
  // to 149 is then a single memcpy of 50 strides.
  const std::size_t stride = source.Stride();
  ForEachRowBand(source.Width(), source.Height(), [&](RowRange rows) {
    if (rows.Empty()) return;
    std::memcpy(target.Row(rows.begin), source.Row(rows.begin), stride * rows.Count());
  });
}

}  // namespace

void TLomoProcessor::TakeWorkingImageFrom(const Bitmap& prepared) {
  WorkingImageOwed = false;
  CopyPixelsBanded(imgBaseWithEffects, prepared);
  // The recipe goes by the object's address, not by its pixels: only `imgBase` itself gets the
  // prepared recipe, and an equal copy of it counts as a picture of its own.
  WorkingImageRecipe = &prepared == &imgBase ? PreparedRecipe() : UniqueRecipe();
}

void TLomoProcessor::TakeWorkingImageFrom(StageInput input) {
  WorkingImageOwed = false;
  // Reading may first fill a waiting entry from `imgBase`, and it throws std::logic_error for an
  // entry that is not ready, so callers check `Ready` before they come here.
  CopyPixelsBanded(imgBaseWithEffects, Stages.Read(input, imgBase));
  const std::string& recipe = Stages.Recipe(input);
  // An entry without a recipe cannot tell what its picture is, so the working image gets a unique
  // name and is not taken for a known one.
  WorkingImageRecipe = recipe.empty() ? UniqueRecipe() : recipe;
}

bool TLomoProcessor::ReadsPreparedPixelsAfterStart(const TLomoProcessorParamsV2& n) const {
  // Kept simple and on the safe side: every sharp-and-clean step, any brush, and a layer
  // made from the start picture.
  const bool sharpAndClean = IsTrue(n.ApplyLuminanceNoiseReduction) || IsTrue(n.ApplyChromaNoiseReduction) ||
                             IsTrue(n.ApplyChromaticAberrationRemoval) || IsTrue(n.ApplySharpen) ||
                             IsTrue(n.ApplySmartContrast) || IsTrue(n.ApplyGlow);
  // Assignment alone counts here: a brush that is hidden or has strength 0 still makes the answer
  // true.
  const bool brush = brushes_.AnyAssigned();
  const bool layerFromStart = IsTrue(n.ApplyLayer) && n.LayerParams.LayerBaseImageSource == lisStart;
  return sharpAndClean || brush || layerFromStart;
}

void TLomoProcessor::TakeOverPreparedImage() {
  // Size and format are read before the move, because the moved-from picture can no longer be
  // relied on for them.
  const int width = imgBase.Width(), height = imgBase.Height();
  const PixelFormat format = imgBase.Format();
  WorkingImageOwed = false;
  imgBaseWithEffects = std::move(imgBase);
  // Its size is still read; its pixels are not, and a zero picture costs no memory until
  // it is written. The picture after the save is read from the file again.
  imgBase = Bitmap(width, height, format);
  ForceFullReload = true;
  WorkingImageRecipe = PreparedRecipe();
}

void TLomoProcessor::CacheWorkingImageInto(StageInput input) {
  // `Write` marks the entry as written before any pixel arrives, so the full copy has to follow at
  // once.
  CopyPixelsBanded(Stages.Write(input), imgBaseWithEffects);
  // Only stage 1's picture is a base whose recipe the working image still tells exactly.
  if (input == StageInput::AfterSharpAndClean) Stages.SetRecipe(input, WorkingImageRecipe);
}

// --- brushes stage ------------------------------------------------------------------------

bool TLomoProcessor::ApplyLightBalanceStep() {
  const TLomoProcessorParamsV2& r = LomoProcessorParams;
  if (!IsTrue(r.ApplyLightBalance)) return false;
  ApplyLightBalance(r.LeftCrop);
  // Both helpers depend on pixels this step has just changed, so they have to be made again before
  // their brushes next use them.
  helperReady_[hSoftenBrush] = helperReady_[hSharpenBrush] = false;
  // The amount becomes part of the name, so pictures balanced by 3 and by 5 do not share a recipe.
  WorkingImageRecipe += " | light balance " + std::to_string(r.LeftCrop);
  return true;
}

// Draws the brushes in the order of the list, each on the result of the one before, and tells
// whether any was painted. The fast paths pass shorter lists to hold some brushes back for later.
bool TLomoProcessor::ApplyBrushSteps(std::initializer_list<Brush> brushes) {
  bool drew = false;
  for (Brush brush : brushes) {
    TBrushMaskSet::Slot& slot = brushes_.At(brush);
    const TLomoProcessorParamsV2& r = LomoProcessorParams;
    const int strength = BrushStrength(r, brush);
    // The image now reflects this mask, painted or not.
    slot.changed = false;
    slot.priorAssigned = slot.assigned;
    // The marks above are set before this test, so a brush that was cleared or hidden is also
    // recorded as dealt with and does not look changed next time.
    if (!slot.assigned || !slot.shown) continue;
    switch (brush) {
      case Brush::Soften:
        if (strength > 0) {
          ApplySoftenBrush(strength, r.SoftenBrushNoise);
          // Softening changes the pixels the sharpening helper was made from, so a Sharpen later
          // in the same list must build it anew.
          helperReady_[hSharpenBrush] = false;
          drew = true;
        }
        break;
      case Brush::Sharpen:
        if (strength > 0) {
          ApplySharpenBrush(strength, 0);
          drew = true;
        }
        break;
      case Brush::Lighten:
        if (strength > 0) {
          ApplyLightenBrush(strength);
          drew = true;
        }
        break;
      case Brush::Darken:
        if (strength > 0) {
          ApplyDarkenBrush(strength);
          drew = true;
        }
        break;
      case Brush::Saturation:
        // Saturation works in both directions: -20 draws just as 20 does, and only 0 leaves the
        // image alone. The brushes above need a strength over 0.
        if (strength != 0) {
          ApplySaturationBrush(strength);
          drew = true;
        }
        break;
      // This brush has no strength test: being assigned and shown is enough to draw it.
      case Brush::RedEyesRemoval:
        ApplyRedEyesRemovalBrush();
        drew = true;
        break;
    }
  }
  return drew;
}

// --- colours stage ------------------------------------------------------------------------

bool TLomoProcessor::ApplyColourThreadsStep() {
  if (!ColoursHaveWork(LomoProcessorParams)) return false;
  RunColorThreads();
  return true;
}

// The three looks are switched independently and build on each other, so with all of them on, the
// bad print works on the polaroid's result. Changing their order would change the picture.
bool TLomoProcessor::ApplyColourLooksStep() {
  const TLomoProcessorParamsV2& r = LomoProcessorParams;
  bool drew = false;
  if (IsTrue(r.ApplyCrossProcess)) {
    ApplyCrossProcess(r.CrossProcessStrength);
    drew = true;
  }
  if (IsTrue(r.ApplyPolaroid)) {
    ApplyPolaroid();
    drew = true;
  }
  if (IsTrue(r.ApplyBadPrint)) {
    ApplyBadPrint();
    drew = true;
  }
  return drew;
}

void TLomoProcessor::RunColorThreads() {
  RunBandWorkers(LomoProcessorParams, [this](const TLomoProcessorParamsV2& params, int quarter) {
    ApplyColorsToBand(params, quarter);
  });
}

// --- basics stage -------------------------------------------------------------------------

void TLomoProcessor::ApplyBasicsStep() {
  if (BasicsHaveWork(LomoProcessorParams)) RunBasicThreads();
}

void TLomoProcessor::RunBasicThreads() {
  const TLomoProcessorParamsV2 params = LomoProcessorParams;
  // The shared tables are brought up to date before the bands start, so this step does not rewrite
  // them while workers are running.
  PrepareBasicTonesLuts(params);
  RunBandWorkers(params, [this](const TLomoProcessorParamsV2& p, int quarter) {
    ApplyBasicsToBand(p, quarter);
  });
  MarkContrastApplied(params);
}

// Applies the colour part of the basics without preparing tone tables. The tones fast path uses it
// to build its cache, then lays the tones over that with `RunBasicTonesThreadsFrom`.
void TLomoProcessor::RunBasicColorsThreads() {
  const TLomoProcessorParamsV2 params = LomoProcessorParams;
  RunBandWorkers(params, [this](const TLomoProcessorParamsV2& p, int quarter) {
    ApplyBasicColorsToBand(p, quarter);
  });
  MarkContrastApplied(params);
}

void TLomoProcessor::RunBasicTonesThreads() {
  const TLomoProcessorParamsV2 params = LomoProcessorParams;
  PrepareBasicTonesLuts(params);
  RunBandWorkers(params, [this](const TLomoProcessorParamsV2& p, int quarter) {
    ApplyBasicTonesToBand(p, quarter);
  });
  MarkContrastApplied(params);
}

// Maps `source` through the tone tables into two pictures at once, which saves a separate copy
// into the last stage's cache. `source` must be neither of the two targets, as either may be
// replaced before the bands read it.
void TLomoProcessor::RunBasicTonesThreadsFrom(const Bitmap& source) {
  const TLomoProcessorParamsV2 params = LomoProcessorParams;
  PrepareBasicTonesLuts(params);
  Bitmap& target = imgBaseWithEffects;
  Bitmap& lastStage = Stages.Write(StageInput::AfterGeneralEffects);
  // The old pixels need not survive, since every row is overwritten, so a picture that does not
  // fit is simply replaced and one that fits keeps its memory.
  if (target.Width() != source.Width() || target.Height() != source.Height() ||
      target.Format() != source.Format() || target.HasAlpha())
    target = Bitmap(source.Width(), source.Height(), source.Format());
  if (lastStage.Width() != source.Width() || lastStage.Height() != source.Height() ||
      lastStage.Format() != source.Format() || lastStage.HasAlpha())
    lastStage = Bitmap(source.Width(), source.Height(), source.Format());
  const ChannelLuts& luts = BasicTonesLuts;
  // The width is widened first so that the pixel count of a band is multiplied in std::size_t, not
  // int. A band of 250 rows at width 1000 goes over as one run of 250,000 pixels.
  const std::size_t width = static_cast<std::size_t>(source.Width());
  RunBandWorkers(params, [&](const TLomoProcessorParamsV2&, int quarter) {
    const RowRange rows = StageBandRows(source.Height(), quarter);
    if (rows.Empty()) return;
    MapPixelsThroughLuts(source.Row(rows.begin), target.Row(rows.begin),
                         lastStage.Row(rows.begin), width * rows.Count(), luts);
  });
  WorkingImageOwed = false;  // every row is written
  MarkContrastApplied(params);
}

// Switches contrast on in the engine's record even if it was off in `params`, and takes the
// strength from the copy made before the workers ran.
void TLomoProcessor::MarkContrastApplied(const TLomoProcessorParamsV2& params) {
  LomoProcessorParams.ApplyContrast = 1;
  LomoProcessorParams.Contrast = params.Contrast;
}

// --- tone tables --------------------------------------------------------------------------

void TLomoProcessor::PrepareCurveTables() {
  const TLomoProcessorParamsV2& r = LomoProcessorParams;
  TonalCurve = CurveTableOf(r.TonalCurvePoints);
  RCurve = CurveTableOf(r.RedCurvePoints);
  GCurve = CurveTableOf(r.GreenCurvePoints);
  BCurve = CurveTableOf(r.BlueCurvePoints);
  // The curves are not part of `BasicTonesSettings`, so without this reset unchanged sliders would
  // look like a match and the tables of the old curves would stay in use.
  BasicTonesLutsReady = false;
}

// Gathers the values that decide whether built tables can be reused. The median and the exposure
// multiplier are among them, so tables also expire when those change under the same slider
// positions. A new input to the tables belongs here too.
BasicTonesSettings TLomoProcessor::BasicTonesSettingsOf(const TLomoProcessorParamsV2& params) const {
  return {params.Contrast, params.Brightness, params.Lights, params.Shadows, TonesMedian,
          GetToneReference().exposureMultiplier};
}

void TLomoProcessor::PrepareBasicTonesLuts(const TLomoProcessorParamsV2& params) {
  const BasicTonesSettings settings = BasicTonesSettingsOf(params);
  if (BasicTonesLutsReady && settings == BasicTonesLutsSettings) return;
  BasicTonesLuts = BuildBasicTonesLuts(settings, {TonalCurve, RCurve, GCurve, BCurve});
  BasicTonesLutsSettings = settings;
  BasicTonesLutsReady = true;
}

// Gives the shared tables when they match, else builds into the caller's `local` and leaves the
// shared ones untouched. The result may refer to `local`, which must therefore live as long as the
// result is used.
const ChannelLuts& TLomoProcessor::BasicTonesLutsFor(const TLomoProcessorParamsV2& params,
                                                     ChannelLuts& local) {
  const BasicTonesSettings settings = BasicTonesSettingsOf(params);
  if (BasicTonesLutsReady && settings == BasicTonesLutsSettings) return BasicTonesLuts;
  local = BuildBasicTonesLuts(settings, {TonalCurve, RCurve, GCurve, BCurve});
  return local;
}

}  // namespace quintaro
