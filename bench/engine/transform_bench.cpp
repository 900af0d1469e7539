// The geometric transform with all four arguments non-zero, as a ratio to one copy of
// the bitmap. Arg: size index (0: 1620x1080, 1: 6000x4000).

#include <benchmark/benchmark.h>

#include "bench_baseline.h"
#include "engine/geometry/transform.h"

namespace quintaro::bench {
namespace {

void BM_ThreadedTransform(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TimeAgainstMemcpy(state, source, [](Bitmap& b) { ThreadedTransform(b, 0.01, 0.97, 3.0, 5.0); });
}

// Rotation and lens only: the keystone map is affine and needs no division.
void BM_ThreadedTransformNoKeystone(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TimeAgainstMemcpy(state, source, [](Bitmap& b) { ThreadedTransform(b, 0.01, 0.97, 3.0, 0.0); });
}

BENCHMARK(BM_ThreadedTransform)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadedTransformNoKeystone)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro::bench
