#pragma once
// What the last application of the effects did: which of the five cached stages ran, which
// fast paths ran and whether each built its cache or reused it. Tests read it to check the
// path the pipeline chose without comparing pixels.

#include <array>

namespace quintaro {

// The five cached stages, in the order they always run.
enum class PipelineStage { SharpAndClean, Brushes, Colours, Basics, GeneralEffects };
inline constexpr int kPipelineStageCount = 5;

// The fast paths, in the order an application tries them.
enum class FastPath { Tones, SharpAndClean, Brushes };
inline constexpr int kFastPathCount = 3;

enum class FastPathCache { NotRun, Built, Reused };

struct StageTrace {
  // Every stage starts over from the prepared image (a new preparation, a forced reload, an
  // interrupted application, rendering without caches).
  bool full = false;
  bool stagedPath = false;
  std::array<bool, kPipelineStageCount> stages{};
  std::array<FastPathCache, kFastPathCount> fastPaths{};
  // Nothing ran: the working image came back from the cache of the last stage.
  bool restoredFromLastStage = false;
  // The adjustment layer's image was built again (else its cached image was merged, if at all).
  bool layerBuilt = false;

  bool Ran(PipelineStage stage) const { return stages[static_cast<int>(stage)]; }
  bool Ran(FastPath path) const { return Cache(path) != FastPathCache::NotRun; }
  FastPathCache Cache(FastPath path) const { return fastPaths[static_cast<int>(path)]; }
  int StagesRun() const {
    int n = 0;
    for (bool ran : stages) n += ran ? 1 : 0;
    return n;
  }
  int FastPathsRun() const {
    int n = 0;
    for (FastPathCache c : fastPaths) n += c != FastPathCache::NotRun ? 1 : 0;
    return n;
  }
};

}  // namespace quintaro
