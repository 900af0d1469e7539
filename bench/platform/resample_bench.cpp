// Lanczos3 from 6000x4000 to 1620x1080 on one thread and on all, against one plain copy
// of the source bitmap. BM_Lanczos3Ratios reports the ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/platform/bench_pictures.h"
#include "platform/band_runner.h"
#include "platform/resample.h"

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
    ->ArgNames({"filter", "threads"})  // filter: 0 nearest, 1 linear, 2 fast linear, 3 Lanczos3
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Besides the wall-time ratios, the processor time per call on one thread and on all: when
// they are alike the threads add no work, and a speedup short of the core count comes from
// the machine (other programs, cores that share their vector units).
void BM_Lanczos3Ratios(benchmark::State& state) {
  const Bitmap& source = Source();
  std::vector<std::uint8_t> copy(source.SizeBytes());
  constexpr int kRounds = 4, kBlock = 5, kWarmup = 5;
  const int cores = LogicalProcessorCount();
  double cpu[2] = {0, 0};
  int calls[2] = {0, 0};
  auto resample = [&](int threads, double& cpuTotal, int& count) {
    ++count;
    const double start = bench::ProcessCpuSeconds();
    benchmark::DoNotOptimize(Resample(source, 1620, 1080, ResampleFilter::Lanczos3, threads));
    cpuTotal += bench::ProcessCpuSeconds() - start;
  };
  for (auto _ : state) {
    const std::vector<double> t = bench::InterleavedMedianSeconds(
        kRounds,
        {[&] {
           std::memcpy(copy.data(), source.Data(), source.SizeBytes());
           benchmark::DoNotOptimize(copy.data());
           benchmark::ClobberMemory();
         },
         [&] { resample(1, cpu[0], calls[0]); }, [&] { resample(0, cpu[1], calls[1]); }},
        kBlock, kWarmup);
    state.counters["cores"] = cores;
    state.counters["speedup"] = t[1] / t[2];
    state.counters["speedup_goal"] = 0.7 * cores;
    state.counters["one_vs_copy"] = t[1] / t[0];
    state.counters["all_vs_copy"] = t[2] / t[0];
    state.counters["one_cpu_ms"] = cpu[0] / calls[0] * 1e3;
    state.counters["all_cpu_ms"] = cpu[1] / calls[1] * 1e3;
  }
}
BENCHMARK(BM_Lanczos3Ratios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
