#pragma once
// What every engine benchmark is measured against: one plain single-threaded copy of a
// bitmap of the same size, timed in the same run. Benchmarks report their time as
// x_memcpy = time of one operation / time of that copy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::bench {

struct PictureSize {
  int width, height;
};
inline constexpr PictureSize kSizes[] = {{1620, 1080}, {6000, 4000}};

// Noise on gradients, so that as a JPEG it decodes like a camera file.
inline Bitmap CameraLikePicture(int width, int height) {
  Bitmap b(width, height);
  std::mt19937 rng(7);
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      const int noise = static_cast<int>(rng() % 48);
      p[0] = static_cast<std::uint8_t>((x / 24 + noise) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y / 16 + noise) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x + y) / 40 + noise) & 0xFF);
    }
  }
  return b;
}

// Median seconds of one memcpy of `bytes` (cached per size).
inline double MemcpySeconds(std::size_t bytes) {
  static std::map<std::size_t, double> cache;
  auto it = cache.find(bytes);
  if (it != cache.end()) return it->second;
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

// Runs `op` on a fresh copy of `source` each iteration, timing only `op`, and reports
// the mean time as a ratio to one copy of the bitmap.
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

// A photograph-like picture: smooth shapes with sensor noise, so medians and samplers
// see realistic runs of values.
inline Bitmap PhotoLike(int width, int height, PixelFormat format) {
  Bitmap b(width, height, format);
  std::mt19937 rng(1234);
  std::normal_distribution<double> noise(0.0, 6.0);
  const int channels = b.Channels();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        const double base = 128 + 60 * std::sin(x * (0.004 + 0.001 * c)) * std::cos(y * 0.003) +
                            40 * std::sin((x + y) * 0.0007);
        const double v = base + noise(rng);
        *p++ = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
      }
  }
  return b;
}

inline const Bitmap& CachedPicture(int sizeIndex, PixelFormat format) {
  static std::map<std::pair<int, int>, Bitmap> cache;
  const auto key = std::make_pair(sizeIndex, static_cast<int>(format));
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, PhotoLike(kSizes[sizeIndex].width, kSizes[sizeIndex].height, format)).first;
  return it->second;
}

}  // namespace quintaro::bench
