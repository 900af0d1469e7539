// Lanczos3 from 6000x4000 to 1620x1080 on one thread and on all, against one plain copy
// of the source bitmap. BM_Lanczos3Ratios reports the ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/platform/bench_pictures.h"
#include "platform/band_runner.h"
#include "platform/resample.h"
#include "platform/resample_rows.h"

namespace quintaro {
namespace {

const Bitmap& Source() {
  static const Bitmap source = bench::NoisyPicture(6000, 4000);
  return source;
}

void BM_CopySource(benchmark::State& state) {
  const Bitmap& source = Source();
  std::vector<std::uint8_t> copy(source.SizeBytes());
  for (auto _ : state) {
    std::memcpy(copy.data(), source.Data(), source.SizeBytes());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySource)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Resample(benchmark::State& state) {
  const Bitmap& source = Source();
  const auto filter = static_cast<ResampleFilter>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(Resample(source, 1620, 1080, filter, threads));
}
BENCHMARK(BM_Resample)
    ->ArgNames({"filter", "threads"})
    ->ArgsProduct({{static_cast<int>(ResampleFilter::Nearest), static_cast<int>(ResampleFilter::Linear),
                    static_cast<int>(ResampleFilter::FastLinear), static_cast<int>(ResampleFilter::Lanczos3)},
                   {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The vertical row loop alone on rows that stay in each core's first-level cache, for
// `repeats` rows per thread: work without memory traffic, to tell how far this machine
// lets vector code scale over its cores.
void CachedKernelWork(int threads, int repeats) {
  RunBands(threads, [&](int) {
    constexpr int kTaps = 22, kWidth = 1024;
    std::vector<std::uint8_t> rows(kTaps * kWidth, 100);
    std::vector<const std::uint8_t*> pointers;
    for (int k = 0; k < kTaps; ++k) pointers.push_back(rows.data() + k * kWidth);
    std::vector<std::int16_t> weights(kTaps, kWeightOne / kTaps), mid(kWidth);
    for (int r = 0; r < repeats; ++r) {
      VerticalPass(pointers.data(), weights.data(), kTaps, kWidth, mid.data(), BestRowKernels());
      benchmark::DoNotOptimize(mid.data());
    }
  });
}

// Besides the wall-time ratios: the processor time per call on one thread and on all (when
// they are alike the threads add no work), and the speedup of the row loop on cached rows
// over the same threads (what the machine allows vector code; other programs and shared
// cores lower it).
void BM_Lanczos3Ratios(benchmark::State& state) {
  const Bitmap& source = Source();
  std::vector<std::uint8_t> copy(source.SizeBytes());
  constexpr int kRounds = 6, kBlock = 5;
  const int cores = LogicalProcessorCount();
  double cpu[2] = {0, 0};
  auto resample = [&](int threads, double& cpuTotal) {
    const double start = bench::ProcessCpuSeconds();
    benchmark::DoNotOptimize(Resample(source, 1620, 1080, ResampleFilter::Lanczos3, threads));
    cpuTotal += bench::ProcessCpuSeconds() - start;
  };
  constexpr int kKernelRows = 16000;
  for (auto _ : state) {
    const std::vector<double> t = bench::InterleavedMedianSeconds(
        kRounds,
        {[&] {
           std::memcpy(copy.data(), source.Data(), source.SizeBytes());
           benchmark::DoNotOptimize(copy.data());
           benchmark::ClobberMemory();
         },
         [&] { resample(1, cpu[0]); }, [&] { resample(0, cpu[1]); },
         [&] { CachedKernelWork(1, kKernelRows); },
         [&] { CachedKernelWork(cores, kKernelRows / cores); }},
        kBlock);
    state.counters["cores"] = cores;
    state.counters["speedup"] = t[1] / t[2];
    state.counters["speedup_goal"] = 0.7 * cores;
    state.counters["one_vs_copy"] = t[1] / t[0];
    state.counters["all_vs_copy"] = t[2] / t[0];
    state.counters["one_cpu_ms"] = cpu[0] / (kRounds * kBlock) * 1e3;
    state.counters["all_cpu_ms"] = cpu[1] / (kRounds * kBlock) * 1e3;
    state.counters["cached_kernel_speedup"] = t[3] / t[4];
  }
}
BENCHMARK(BM_Lanczos3Ratios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
