// The sharp-and-clean fast path at a screen preview (1620 x 1080) with its caches ready: a
// sharpness drag, alone and with luminance noise reduction, smart contrast and glow on. Each
// application only reapplies the cached multipliers to the cached image of everything else.
// Reported as x_memcpy, its time over one plain copy of the same bitmap in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_baseline.h"
#include "engine/lomo_processor.h"

namespace quintaro {
namespace {

using bench::CachedPicture;

TLomoProcessorParamsV2 SharpenRecord(bool everything) {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.ApplySharpen = 1, r.Sharpness = 20, r.SharpenRadius = 30, r.SharpenMasking = 40;
  r.Brightness = 15;  // other stages at work, so the fast path has a cache to start from
  if (everything) {
    r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = 100;
    r.ApplySmartContrast = 1, r.SmartContrast = 20;
    r.ApplyGlow = 1, r.Glow = 60;
  }
  return r;
}

void TimeSharpnessDrag(benchmark::State& state, bool everything) {
  const Bitmap& picture = CachedPicture(0, PixelFormat::Bgr24);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 record = engine.ApplyEffects(SharpenRecord(everything));
  // Two steps build the cache of everything else and the fast path's own helpers.
  for (int i = 0; i < 2; ++i) {
    record.Sharpness = 21 + i;
    record = engine.ApplyEffects(record);
  }
  bench::TimeApplications(
      state, engine, picture, record,
      [](TLomoProcessorParamsV2& r, int i) { r.Sharpness = 20 + (i & 1); },
      [&]() -> const char* {
        return engine.LastStageTrace().Cache(FastPath::SharpAndClean) == FastPathCache::Reused
                   ? nullptr
                   : "the sharp-and-clean fast path did not reuse its cache";
      });
}

void BM_SharpAndCleanFastPathSharpenOnly(benchmark::State& state) {
  TimeSharpnessDrag(state, false);
}
BENCHMARK(BM_SharpAndCleanFastPathSharpenOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SharpAndCleanFastPathFourMultipliers(benchmark::State& state) {
  TimeSharpnessDrag(state, true);
}
BENCHMARK(BM_SharpAndCleanFastPathFourMultipliers)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
