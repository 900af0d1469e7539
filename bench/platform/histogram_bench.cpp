// Histogram of a 24-megapixel colour bitmap against one plain copy of it.
// BM_HistogramRatio reports the ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/platform/bench_pictures.h"
#include "platform/histogram.h"

namespace quintaro {
namespace {

// Built on the first call and then shared; each benchmark calls this before its loop, so
// generating the pixels is not timed.
const Bitmap& Picture() {
  static const Bitmap picture = bench::NoisyPicture(6000, 4000);
  return picture;
}

void BM_CopyPicture(benchmark::State& state) {
  const Bitmap& picture = Picture();
  // The vector zero-fills its bytes here, so the timed copy does not pay for first-touching the
  // memory.
  std::vector<std::uint8_t> copy(picture.SizeBytes());
  for (auto _ : state) {
    std::memcpy(copy.data(), picture.Data(), picture.SizeBytes());
    // Together with the clobber below, this makes the copied bytes count as used; otherwise the
    // compiler could drop the memcpy.
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Histogram(benchmark::State& state) {
  const Bitmap& picture = Picture();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeHistogram(picture));
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramRatio(benchmark::State& state) {
  const Bitmap& picture = Picture();
  std::vector<std::uint8_t> copy(picture.SizeBytes());
  for (auto _ : state) {
    const std::vector<double> t = bench::InterleavedMedianSeconds(
        8, {[&] {
               std::memcpy(copy.data(), picture.Data(), picture.SizeBytes());
               benchmark::DoNotOptimize(copy.data());
               benchmark::ClobberMemory();
             },
             [&] { benchmark::DoNotOptimize(ComputeHistogram(picture)); }},
        5, 5);
    // Results follow the order of the lambdas, copy first: 4 ms and 6 ms would give 1.5.
    state.counters["histogram_vs_copy"] = t[1] / t[0];
  }
}
// One iteration is enough because the repeats happen inside it; further ones would overwrite the
// counter.
BENCHMARK(BM_HistogramRatio)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
