#pragma once
// Reaches into the engine where a test must set what only its callers set: the renderer's
// saving mode, caching, helper flags, the stage pictures and the folder of the effects pictures.

#include <filesystem>
#include <string>

#include "engine/lomo_processor.h"

namespace quintaro {

struct LomoProcessorTestAccess {
  static void SetSavingMode(TLomoProcessor& e, bool on) { e.SavingMode = on; }
  static void SetCacheBitmaps(TLomoProcessor& e, bool on) { e.CacheBitmaps = on; }
  static void SetChromaNoiseHelperReady(TLomoProcessor& e) {
    e.helperReady_[TLomoProcessor::hChromaNoise] = true;
  }
  static void ClearChromaNoiseHelper(TLomoProcessor& e) {
    e.helperReady_[TLomoProcessor::hChromaNoise] = false;
  }
  // The ready flags of the two cleaning helpers, which take part in the change tests.
  struct CleaningHelpers {
    bool chromaNoise = false, chromaticAberration = false;
  };
  static CleaningHelpers GetCleaningHelpers(const TLomoProcessor& e) {
    return {e.helperReady_[TLomoProcessor::hChromaNoise],
            e.helperReady_[TLomoProcessor::hChromaticAberration]};
  }
  static void SetCleaningHelpers(TLomoProcessor& e, CleaningHelpers h) {
    e.helperReady_[TLomoProcessor::hChromaNoise] = h.chromaNoise;
    e.helperReady_[TLomoProcessor::hChromaticAberration] = h.chromaticAberration;
  }
  // Whether the working image still waits for its copy of the prepared image.
  static bool WorkingImageOwed(const TLomoProcessor& e) { return e.WorkingImageOwed; }
  // The pictures the pipeline keeps between applications.
  static const StageStore& Stages(const TLomoProcessor& e) { return e.Stages; }
  // The test programs do not lie beside the effects folder the build draws.
  static void SetEffectsFolder(TLomoProcessor& e, const std::filesystem::path& folder) {
    e.Overlays.SetFolder(folder);
  }
};

// "staged 345", "fast tones+ sharp=" (+ cache built, = reused) or "nothing".
inline std::string DescribeStageTrace(const StageTrace& t) {
  if (t.stagedPath) {
    std::string s = "staged ";
    for (int i = 0; i < kPipelineStageCount; ++i)
      if (t.stages[i]) s += static_cast<char>('1' + i);
    return t.StagesRun() == 0 ? s + "-" : s;
  }
  if (t.FastPathsRun() == 0) return t.restoredFromLastStage ? "nothing" : "restored?";
  std::string s = "fast";
  const char* names[] = {" tones", " sharp", " brushes"};
  for (int i = 0; i < kFastPathCount; ++i)
    if (t.fastPaths[i] != FastPathCache::NotRun)
      s += std::string(names[i]) + (t.fastPaths[i] == FastPathCache::Built ? "+" : "=");
  return s;
}

}  // namespace quintaro
