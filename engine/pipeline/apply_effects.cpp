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

  // A part engine's first application of a new part (the 1:1 view after every move) writes
  // only the last stage's picture: the fast paths start from the prepared image, and the
  // first change that needs an earlier stage's picture runs every stage and writes them.
  // The part is seldom changed before the view moves on.
  const bool newPart = FPartImageVisible && PreparedImageRebuilt;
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
    bool q = full || Stages.Ready(StageInput::AllButSharpAndClean) || Stages.Ready(StageInput::AllButTones) ||
             Stages.Ready(StageInput::AllButSharpenLightenDarken) || SavingMode;
    RunStages(tests, ran, q, newPart);
    Stages.DropFastPaths();
    if (LastTrace.StagesRun() > 0) ForceLayerRefresh = true;  // cleared by the layer's rebuild
  } else {
    if (TonesChanged(tests.n, tests.p)) {
      RunTonesFastPath(tests.p);
      ran = true;
      Stages.Drop(StageInput::AllButSharpAndClean);
      Stages.Drop(StageInput::AllButSharpenLightenDarken);
      ForceLayerRefresh = true;
    }
    if (SharpAndCleanChanged(tests.n, tests.p, SharpAndCleanHelperStates())) {
      helperReady_[hChromaNoise] = helperReady_[hChromaticAberration] = false;
      RunSharpAndCleanFastPath();
      ran = true;
      Stages.Drop(StageInput::AllButTones);
      Stages.Drop(StageInput::AllButSharpenLightenDarken);
      ForceLayerRefresh = true;
    }
    // Brush effects that ran above have cleared their changed flags.
    if (BrushesPartBChanged(tests.n, tests.p, BrushChangeStates())) {
      RunBrushesFastPath();
      ran = false;
      Stages.Drop(StageInput::AllButTones);
      Stages.Drop(StageInput::AllButSharpAndClean);
      ForceLayerRefresh = true;
    }
  }
  if (!ran) {
    TakeWorkingImageFrom(StageInput::AfterGeneralEffects);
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

void TLomoProcessor::RunStages(const ChangeTests& tests, bool& ran, bool q, bool lastOnly) {
  const TLomoProcessorParamsV2& n = tests.n;
  const TLomoProcessorParamsV2& p = tests.p;
  // A stage that drew nothing keeps no copy of its picture: it is the picture before it.
  auto stageDone = [&](PipelineStage stage, StageInput after, bool drew = true) {
    ran = true;
    LastTrace.stages[static_cast<int>(stage)] = true;
    if (lastOnly && stage != PipelineStage::GeneralEffects)
      Stages.DropStage(after);
    else if (CacheBitmaps && (drew || !Stages.ShareEarlier(after)))
      CacheWorkingImageInto(after);
  };

  // The first stage to run starts from the picture of the one before it: a dropped one is
  // made again by running the stages from the first. (The change tests read the same state
  // here as in the chain below up to that stage.)
  {
    const BrushTestStates brushStates = BrushChangeStates();
    const bool changed[kPipelineStageCount] = {
        q || SharpAndCleanChanged(n, p, SharpAndCleanHelperStates()),
        BrushesPartAChanged(n, p, brushStates) || BrushesPartBChanged(n, p, brushStates),
        ColoursChanged(n, p), TonesChanged(n, p) || BasicColoursChanged(n, p), GeneralEffectsChanged(n, p)};
    constexpr StageInput kStartsFrom[kPipelineStageCount] = {
        StageInput::AfterSharpAndClean /* unused: stage 1 starts from the prepared image */,
        StageInput::AfterSharpAndClean, StageInput::AfterBrushes, StageInput::AfterColours,
        StageInput::AfterBasics};
    for (int stage = 0; stage < kPipelineStageCount; ++stage) {
      if (!changed[stage]) continue;
      if (stage > 0 && !ran && !Stages.Ready(kStartsFrom[stage])) q = true;
      break;
    }
  }

  q = q || SharpAndCleanChanged(n, p, SharpAndCleanHelperStates());
  if (q) {
    // Stage 1 always starts from the prepared image, whatever the working image last held.
    if (!ran && SavingMode && SavesOnly && !imgBase.HasAlpha() && !ReadsPreparedPixelsAfterStart(n))
      TakeOverPreparedImage();
    else if (!ran)
      TakeWorkingImageFrom(imgBase);
    ApplySharpAndClean(LomoProcessorParams);
    stageDone(PipelineStage::SharpAndClean, StageInput::AfterSharpAndClean);
  }

  const BrushTestStates brushes = BrushChangeStates();
  q = q || BrushesPartAChanged(n, p, brushes) || BrushesPartBChanged(n, p, brushes);
  if (q) {
    if (!ran) TakeWorkingImageFrom(StageInput::AfterSharpAndClean);
    const bool balanced = ApplyLightBalanceStep();
    const bool brushed = ApplyBrushSteps({Brush::Soften, Brush::Sharpen, Brush::Lighten, Brush::Darken,
                                          Brush::Saturation, Brush::RedEyesRemoval});
    const bool drew = balanced || brushed;
    stageDone(PipelineStage::Brushes, StageInput::AfterBrushes, drew);
  }

  q = q || ColoursChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(StageInput::AfterBrushes);
    const bool threads = ApplyColourThreadsStep();
    const bool looks = ApplyColourLooksStep();
    const bool drew = threads || looks;
    stageDone(PipelineStage::Colours, StageInput::AfterColours, drew);
  }

  q = q || TonesChanged(n, p) || BasicColoursChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(StageInput::AfterColours);
    ApplyBasicsStep();
    stageDone(PipelineStage::Basics, StageInput::AfterBasics);
  }

  q = q || GeneralEffectsChanged(n, p);
  if (q) {
    if (!ran) TakeWorkingImageFrom(StageInput::AfterBasics);
    ApplyGeneralEffects(LomoProcessorParams);
    stageDone(PipelineStage::GeneralEffects, StageInput::AfterGeneralEffects);
  }
}

void TLomoProcessor::ApplyLayerAndFrame(const TLomoProcessorParamsV2& n) {
  if (IsTrue(n.ApplyLayer)) ApplyLayer(n.LayerParams);
  if (IsTrue(n.ApplyFrame)) ApplyFrame(n.FrameWidth);
}

BrushTestStates TLomoProcessor::BrushChangeStates() const {
  return brushes_.TestStates();
}

SharpAndCleanHelpers TLomoProcessor::SharpAndCleanHelperStates() const {
  return {helperReady_[hChromaticAberration], helperReady_[hChromaNoise]};
}

void TLomoProcessor::MarkPreparedImageRebuilt() {
  // A cache of the earlier picture must never be taken for this one, and every stage runs.
  Stages.PreparedImageRebuilt();
  PreparedImageRebuilt = true;
  ++PreparedImageGeneration;
  ForceLayerRefresh = true;
}

}  // namespace quintaro
