#pragma once
// What the benchmarks are measured against: one plain single-threaded copy of the same
// number of bytes, timed in the same run, so a ratio holds on a busy machine. Benchmarks
// report their time as x_memcpy = time of one operation / time of that copy, and the copy
// itself as memcpy_ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::bench {

// Median seconds of one memcpy of `bytes` (measured once per size).
inline double MemcpySeconds(std::size_t bytes) {
  static std::mutex lock;
  static std::map<std::size_t, double> cache;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  return cache[bytes] = runs[runs.size() / 2];
}

// Times `op()` each iteration and reports its mean time over one copy of `bytes`.
template <typename Op>
void MeasureAgainstMemcpy(benchmark::State& state, std::size_t bytes, Op op) {
  const double baseline = MemcpySeconds(bytes);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    op();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
}

// Runs `op` on a fresh copy of `source` each iteration, timing only `op`, and reports the
// mean time over one copy of the bitmap.
template <typename Op>
void TimeAgainstMemcpy(benchmark::State& state, const Bitmap& source, Op op) {
  const double baseline = MemcpySeconds(source.SizeBytes());
  Bitmap work = source;
  double total = 0;
  for (auto _ : state) {
    work = source;
    const auto t0 = std::chrono::steady_clock::now();
    op(work);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(work.Data());
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
}

}  // namespace quintaro::bench
