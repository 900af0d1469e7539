// Band-threaded filters and the grey median, as ratios to one copy of the bitmap.
// Args: {radius or neighbourhood, size index (0: 1620x1080, 1: 6000x4000)}.

#include <benchmark/benchmark.h>

#include "bench_baseline.h"
#include "engine/filters/grayscale.h"
#include "engine/filters/grayscale_median.h"
#include "engine/filters/threaded_filters.h"

namespace quintaro::bench {
namespace {

void BM_ThreadedBlur(benchmark::State& state) {
  const double r = static_cast<double>(state.range(0));
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(1)), PixelFormat::Bgr24);
  T8IEBitmapArray scratch;
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) { ThreadedBlur(b, r, scratch); });
}

void BM_ThreadedSharpen(benchmark::State& state) {
  const int neighbourhood = static_cast<int>(state.range(0));
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(1)), PixelFormat::Bgr24);
  T8IEBitmapArray scratch;
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) { ThreadedSharpen(b, 32, neighbourhood, scratch); });
}

// The engine's noise-reduction path: a colour picture made grey, then the banded median.
void BM_ThreadedGrayscaleMedian(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  Bitmap source = CachedPicture(static_cast<int>(state.range(1)), PixelFormat::Bgr24);
  Grayscale(source);
  T8IEBitmapArray scratch;
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) { ThreadedGrayscaleMedian(b, r, scratch); });
}

// Single-threaded, on a grey picture: the running histogram against the sorted-window
// extractor (the goal: the histogram at least 5x faster at r = 3).
void BM_MedianHistogram(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(1)), PixelFormat::Gray8);
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) { GrayscaleMedian(b, r); });
}

void BM_MedianExtractor(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(1)), PixelFormat::Gray8);
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) { GrayscaleMedianByExtractor(b, r); });
}

void MedianArgs(benchmark::internal::Benchmark* b) {
  for (int size : {0, 1})
    for (int r : {2, 3}) b->Args({r, size});
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ThreadedBlur)
    ->Args({4, 0})->Args({20, 0})->Args({4, 1})->Args({20, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadedSharpen)
    ->Args({8, 0})->Args({8, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadedGrayscaleMedian)->Apply(MedianArgs);
BENCHMARK(BM_MedianHistogram)->Apply(MedianArgs);
BENCHMARK(BM_MedianExtractor)->Apply(MedianArgs)->Iterations(2);

}  // namespace
}  // namespace quintaro::bench
