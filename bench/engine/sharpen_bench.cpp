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
using bench::MemcpySeconds;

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
  const double baseline = MemcpySeconds(picture.SizeBytes());
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 record = engine.ApplyEffects(SharpenRecord(everything));
  // Two steps build the cache of everything else and the fast path's own helpers.
  for (int i = 0; i < 2; ++i) {
    record.Sharpness = 21 + i;
    record = engine.ApplyEffects(record);
  }
  double total = 0;
  int i = 0;
  for (auto _ : state) {
    engine.PrepairImage(picture);
    record.Sharpness = 20 + (++i & 1);
    const auto t0 = std::chrono::steady_clock::now();
    record = engine.ApplyEffects(record);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
    state.SetIterationTime(seconds);
    total += seconds;
    if (engine.LastStageTrace().Cache(FastPath::SharpAndClean) != FastPathCache::Reused) {
      state.SkipWithError("the sharp-and-clean fast path did not reuse its cache");
      return;
    }
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
  state.SetLabel(std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()));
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
