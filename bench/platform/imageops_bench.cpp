// Speed of the image operations, each as a ratio to one plain memcpy of the same
// bitmap measured in the same run (counter "x_memcpy"). The copy is single-threaded;
// the operations use the band runner as they do in the program.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/bitmap.h"
#include "platform/imageops/gaussian_blur.h"

namespace quintaro {
namespace {

using Clock = std::chrono::steady_clock;

Bitmap Noise(int w, int h, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b = Bitmap::Uninitialized(w, h, format);
  std::uint32_t x = 12345;
  std::uint8_t* p = b.Data();
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) {
    x = x * 134775813u + 1u;
    p[i] = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

// The best of a few single-threaded copies of `bytes` bytes, in seconds.
double MemcpySeconds(std::size_t bytes) {
  static std::mutex lock;
  static std::map<std::size_t, double> cache;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
  double best = 1e9;
  for (int i = 0; i < 15; ++i) {
    const auto t0 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  cache[bytes] = best;
  return best;
}

// Runs `op` per iteration and reports its time per run over one memcpy of `bytes`.
template <typename Op>
void Measure(benchmark::State& state, std::size_t bytes, Op op) {
  const double copy = MemcpySeconds(bytes);
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    op();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    total += s;
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / copy;
  state.counters["memcpy_ms"] = copy * 1e3;
}

void BM_GaussianBlur(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const double r = static_cast<double>(state.range(2));
  const Bitmap source = Noise(w, h);
  Bitmap work = source;
  Measure(state, source.SizeBytes(), [&] { GaussianBlur(work, r); });
}
BENCHMARK(BM_GaussianBlur)->Args({6000, 4000, 20})->Args({1620, 1080, 3})->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
