// The staged pipeline: change tests against the last application, the five cached stages,
// the three fast paths, then the layer and the frame on every application.
#include <cstring>

#include "engine/lomo_processor.h"
#include "engine/params_validation.h"

namespace quintaro {

namespace {

// The input with the fields the effects wrote into the rendered copy, so bytes the
// validation had to change come back as the caller stored them.
TLomoProcessorParamsV2 WithWrittenFields(const TLomoProcessorParamsV2& input,
                                         const TLomoProcessorParamsV2& rendered,
                                         const TLomoProcessorParamsV2& applied) {
  TLomoProcessorParamsV2 result = input;
  const std::uint8_t* before = RecordBytes(rendered).data();
  const std::uint8_t* after = RecordBytes(applied).data();
  std::uint8_t* out = RecordBytes(result).data();
  for (const RecordField& field : kRecordFields) {
    const int at = field.offset, size = field.Size();
    if (std::memcmp(before + at, after + at, size) != 0) std::memcpy(out + at, after + at, size);
  }
  return result;
}

}  // namespace

struct TLomoProcessor::ChangeTests {
  TLomoProcessorParamsV2 n;  // this application, validated
  TLomoProcessorParamsV2 p;  // the last one, validated
};

TLomoProcessorParamsV2 TLomoProcessor::ApplyEffects(const TLomoProcessorParamsV2& processorParams) {
  if (imgBase.Empty()) throw ImageError("ApplyEffects: no picture is prepared");
  const TLomoProcessorParamsV2 input = processorParams;  // the argument may be our own record
  const ChangeTests tests{ValidatedForRendering(input),
                          ValidatedForRendering(PriorLomoProcessorParams)};
  LastTrace = StageTrace{};
  // The median of the working image at the start, which is the prepared image.
  TonesMedian = ForcedTonesMedian != -1 ? (ForcedTonesMedian & 0xFF) : PreparedTonesMedian;

  const bool full = ResolutionJustChanged || ImageSimplificationJustChanged || FileNameChanged ||
                    PreparedImageRebuilt || ApplicationInterrupted || VisibleRect != PriorCropRect ||
                    !CacheBitmaps || ForceFullReload || !StageCachesFitPreparedImage();
  ForceFullReload = ResolutionJustChanged = ImageSimplificationJustChanged = FileNameChanged = false;
  PreparedImageRebuilt = false;
  // Cleared again only when this application completes.
  ApplicationInterrupted = true;
  WorkingImageApplied = false;
  LastTrace.full = full;

  LomoProcessorParams = tests.n;
  bool ran = false;  // the working image already holds this application's picture
  PrepareCurveTables();

  const BrushTestStates brushes = BrushChangeStates();
  // A change a fast path would show otherwise than the stages goes through the stages.
  const bool inexactFastPath =
      (TonesChanged(tests.n, tests.p) && !TonesFastPathExact(tests.n)) ||
      (SharpAndCleanChanged(tests.n, tests.p, SharpAndCleanHelperStates()) &&
       !SharpAndCleanFastPathExact(tests.n, brushes)) ||
      (BrushesPartBChanged(tests.n, tests.p, brushes) && !BrushesFastPathExact(tests.n, brushes));
  const bool staged = full || SavingMode || BrushesPartAChanged(tests.n, tests.p, brushes) ||
                      BasicColoursChanged(tests.n, tests.p) || ColoursChanged(tests.n, tests.p) ||
                      GeneralEffectsChanged(tests.n, tests.p) || inexactFastPath;
  if (staged) {
    LastTrace.stagedPath = true;
    helperReady_[hChromaNoise] = helperReady_[hChromaticAberration] = false;
    bool q = full || AllExceptSharpAndCleanReady || AllExceptBasicTonesReady ||
             AllExceptSharpenLightenDarkenBrushReady || SavingMode;
    RunStages(tests, ran, q);
    AllExceptSharpAndCleanReady = AllExceptBasicTonesReady =
        AllExceptSharpenLightenDarkenBrushReady = false;
    if (LastTrace.StagesRun() > 0) ForceLayerRefresh = true;  // cleared by the layer's rebuild
  } else {
    if (TonesChanged(tests.n, tests.p)) {
      RunTonesFastPath(tests.p);
      ran = true;
      AllExceptSharpAndCleanReady = AllExceptSharpenLightenDarkenBrushReady = false;
      ForceLayerRefresh = true;
    }
    if (SharpAndCleanChanged(tests.n, tests.p, SharpAndCleanHelperStates())) {
      helperReady_[hChromaNoise] = helperReady_[hChromaticAberration] = false;
      RunSharpAndCleanFastPath();
      ran = true;
      AllExceptBasicTonesReady = AllExceptSharpenLightenDarkenBrushReady = false;
      ForceLayerRefresh = true;
    }
    // Brush effects that ran above have cleared their changed flags.
    if (BrushesPartBChanged(tests.n, tests.p, BrushChangeStates())) {
      RunBrushesFastPath();
      ran = false;
      AllExceptBasicTonesReady = AllExceptSharpAndCleanReady = false;
      ForceLayerRefresh = true;
    }
  }
  if (!ran) {
    TakeWorkingImageFrom(iebmpLayers);
    LastTrace.restoredFromLastStage = LastTrace.StagesRun() == 0 && LastTrace.FastPathsRun() == 0;
  }

  brushes_.MarkApplied();
  ApplyLayerAndFrame(tests.n);

  PriorLomoProcessorParams = input;
  PriorCropRect = VisibleRect;
  rectPriorGeneralCrop = rectGeneralCrop;
  ApplicationInterrupted = false;
  WorkingImageApplied = true;
  return WithWrittenFields(input, tests.n, LomoProcessorParams);
}

void TLomoProcessor::RunStages(const ChangeTests& tests, bool& ran, bool q) {
  const TLomoProcessorParamsV2& n = tests.n;
  const TLomoProcessorParamsV2& p = tests.p;
  auto stageDone = [&](PipelineStage stage, Bitmap& cache) {
    ran = true;
    LastTrace.stages[static_cast<int>(stage)] = true;
    if (CacheBitmaps) CacheWorkingImageInto(cache);
  };

  q = q || SharpAndCleanChanged(n, p, SharpAndCleanHelperStates());
  if (q) {
    // Stage 1 always starts from the prepared image, whatever the working image last held.
    if (!ran && SavingMode && SavesOnly && !imgBase.HasAlpha() && !ReadsPreparedPixelsAfterStart(n))
      TakeOverPreparedImage();
    else if (!ran)
      TakeWorkingImageFrom(imgBase);
    ApplySharpAndClean(LomoProcessorParams);
    stageDone(PipelineStage::SharpAndClean, iebmpSharpAndClean);
  }

  const BrushTestStates brushes = BrushChangeStates();
  q = q || BrushesPartAChanged(n, p, brushes) || BrushesPartBChanged(n, p, brushes);
  if (q) {
    if (!ran) TakeWorkingImageFrom(iebmpSharpAndClean);
    ApplyLightBalanceStep();
    ApplyBrushSteps({Brush::Soften, Brush::Sharpen, Brush::Lighten, Brush::Darken,
                     Brush::Saturation, Brush::RedEyesRemoval});
    stageDone(PipelineStage::Brushes, iebmpLightBalanceLocalContrast);
  }

  q = q || ColoursChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(iebmpLightBalanceLocalContrast);
    ApplyColourThreadsStep();
    ApplyColourLooksStep();
    stageDone(PipelineStage::Colours, iebmpColors);
  }

  q = q || TonesChanged(n, p) || BasicColoursChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(iebmpColors);
    ApplyBasicsStep();
    stageDone(PipelineStage::Basics, iebmpBasics);
  }

  q = q || GeneralEffectsChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(iebmpBasics);
    ApplyGeneralEffects(LomoProcessorParams);
    stageDone(PipelineStage::GeneralEffects, iebmpLayers);
  }
}

void TLomoProcessor::ApplyLayerAndFrame(const TLomoProcessorParamsV2& n) {
  if (IsTrue(n.ApplyLayer)) ApplyLayer(n.LayerParams);
  if (IsTrue(n.ApplyFrame)) ApplyFrame(n.FrameWidth);
}

bool TLomoProcessor::StageCachesFitPreparedImage() const {
  for (const Bitmap* cache : {&iebmpSharpAndClean, &iebmpLightBalanceLocalContrast, &iebmpColors,
                              &iebmpBasics, &iebmpLayers})
    if (cache->Width() != imgBase.Width() || cache->Height() != imgBase.Height() ||
        cache->Format() != imgBase.Format())
      return false;
  return true;
}

BrushTestStates TLomoProcessor::BrushChangeStates() const {
  return brushes_.TestStates();
}

SharpAndCleanHelpers TLomoProcessor::SharpAndCleanHelperStates() const {
  return {helperReady_[hChromaticAberration], helperReady_[hChromaNoise]};
}

void TLomoProcessor::MarkPreparedImageRebuilt() {
  // A cache of the earlier picture must never be taken for this one, and every stage runs.
  AllExceptSharpAndCleanReady = AllExceptBasicTonesReady =
      AllExceptSharpenLightenDarkenBrushReady = false;
  PreparedImageRebuilt = true;
  ++PreparedImageGeneration;
  ForceLayerRefresh = true;
}

}  // namespace quintaro
