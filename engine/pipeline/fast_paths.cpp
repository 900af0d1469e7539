// The fast paths: when only the tones, only the sharp-and-clean group or only the sharpen,
// lighten and darken brushes changed, that group is applied last, on a cached image of
// everything else, where that gives the picture of the stages (TonesFastPathExact and its kin).
#include "engine/lomo_processor.h"

namespace quintaro {

namespace {

// Helpers made from the working image on the sharp-and-clean fast path belong to its cache of
// everything else, not to the prepared image (TLomoProcessor::HelperKey).
struct OnCache {
  bool& flag;
  explicit OnCache(bool& f) : flag(f) { flag = true; }
  ~OnCache() { flag = false; }
  OnCache(const OnCache&) = delete;
  OnCache& operator=(const OnCache&) = delete;
};

}  // namespace

void TLomoProcessor::RunTonesFastPath(const TLomoProcessorParamsV2& prior) {
  FastPathCache& trace = LastTrace.fastPaths[static_cast<int>(FastPath::Tones)];
  if (Stages.Ready(StageInput::AllButTones)) {
    trace = FastPathCache::Reused;
  } else {
    TakeWorkingImageFrom(imgBase);
    if (!SharpAndCleanEmpty(prior)) ApplySharpAndClean(LomoProcessorParams);
    ApplyLightBalanceStep();
    ApplyBrushSteps({Brush::Soften, Brush::Sharpen, Brush::Lighten, Brush::Darken,
                     Brush::Saturation, Brush::RedEyesRemoval});
    ApplyColourThreadsStep();
    if (BasicsHaveWork(LomoProcessorParams)) RunBasicColorsThreads();
    ApplyColourLooksStep();
    ApplyGeneralEffects(LomoProcessorParams);
    CacheWorkingImageInto(StageInput::AllButTones);
    trace = FastPathCache::Built;
  }
  // The tones read the cache and write the working image and the last stage's cache in one
  // pass: this is the slider drag.
  RunBasicTonesThreadsFrom(Stages.Read(StageInput::AllButTones, imgBase));
}

void TLomoProcessor::RunSharpAndCleanFastPath() {
  FastPathCache& trace = LastTrace.fastPaths[static_cast<int>(FastPath::SharpAndClean)];
  if (Stages.Ready(StageInput::AllButSharpAndClean)) {
    const Bitmap& allButSharpAndClean = Stages.Read(StageInput::AllButSharpAndClean, imgBase);
    trace = FastPathCache::Reused;
    // The slider drag: with every multiplier ready, one pass from the cache into the working
    // image and the last stage's cache.
    std::vector<MultiplierStep> chain;
    bool chained = false;
    {
      const OnCache onCache{SharpAndCleanOnCache};
      chained = SharpAndCleanChain(LomoProcessorParams, allButSharpAndClean, chain);
    }
    if (chained) {
      ApplyMultiplierChain(allButSharpAndClean, chain, imgBaseWithEffects,
                           &Stages.Write(StageInput::AfterGeneralEffects), QuarterDone);
      WorkingImageOwed = false;  // every row is written
      WorkingImageRecipe = UniqueRecipe();
      // The marks of the bodies: the record holds every switch and strength already.
      if (IsTrue(LomoProcessorParams.ApplyLuminanceNoiseReduction))
        LomoProcessorParams.LuminanceNoiseTreshold = 0;
      return;
    }
    TakeWorkingImageFrom(StageInput::AllButSharpAndClean);
  } else {
    TakeWorkingImageFrom(imgBase);
    ApplyLightBalanceStep();
    ApplyBrushSteps({Brush::Soften, Brush::Sharpen, Brush::Lighten, Brush::Darken,
                     Brush::Saturation, Brush::RedEyesRemoval});
    ApplyColourThreadsStep();
    ApplyBasicsStep();
    ApplyColourLooksStep();
    ApplyGeneralEffects(LomoProcessorParams);
    helperReady_[hLuminanceNoise] = false;
    CacheWorkingImageInto(StageInput::AllButSharpAndClean);
    WorkingImageRecipe = UniqueRecipe();
    Stages.SetRecipe(StageInput::AllButSharpAndClean, WorkingImageRecipe);
    trace = FastPathCache::Built;
  }
  {
    const OnCache onCache{SharpAndCleanOnCache};
    ApplySharpAndClean(LomoProcessorParams);
  }
  CacheWorkingImageInto(StageInput::AfterGeneralEffects);
}

void TLomoProcessor::RunBrushesFastPath() {
  FastPathCache& trace = LastTrace.fastPaths[static_cast<int>(FastPath::Brushes)];
  if (Stages.Ready(StageInput::AllButSharpenLightenDarken)) {
    TakeWorkingImageFrom(StageInput::AllButSharpenLightenDarken);
    trace = FastPathCache::Reused;
  } else {
    TakeWorkingImageFrom(imgBase);
    ApplySharpAndClean(LomoProcessorParams);
    ApplyLightBalanceStep();
    ApplyBrushSteps({Brush::Soften, Brush::Saturation, Brush::RedEyesRemoval});
    ApplyColourThreadsStep();
    ApplyBasicsStep();
    ApplyColourLooksStep();
    ApplyGeneralEffects(LomoProcessorParams);
    CacheWorkingImageInto(StageInput::AllButSharpenLightenDarken);
    trace = FastPathCache::Built;
  }
  ApplyBrushSteps({Brush::Sharpen, Brush::Lighten, Brush::Darken});
  CacheWorkingImageInto(StageInput::AfterGeneralEffects);
}

}  // namespace quintaro
