// Colour work of the engine, as ratios to one copy of the bitmap: the multiplier image on its
// eight bands (the slider-drag path of sharpening and the brushes: goal at most 2x one copy).
// Args: {size index (0: 1620x1080, 1: 6000x4000)}.

#include <benchmark/benchmark.h>

#include "bench_baseline.h"
#include "engine/multiplier/multiplier_image.h"

namespace quintaro::bench {
namespace {

void BM_ApplyMultiplierImage(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  const Bitmap& multiplier = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Gray8);
  QuarterFlags flags;
  TimeAgainstMemcpy(state, source,
                    [&](Bitmap& b) { ApplyMultiplierImage(b, multiplier, 200, flags); });
}

BENCHMARK(BM_ApplyMultiplierImage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro::bench
