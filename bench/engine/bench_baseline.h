#pragma once
// The pictures the engine benchmarks work on; their baseline is bench/memcpy_baseline.h.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/memcpy_baseline.h"
#include "platform/image_file.h"
#include "engine/lomo_processor.h"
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

// A 6000 x 4000 JPEG of that picture at quality 92 in the run's folder, written once.
inline const std::filesystem::path& CameraJpeg() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path path = Folder().path() / "big24.jpg";
    SaveOptions options;
    options.jpegQuality = 92;
    SaveImageFile(CameraLikePicture(6000, 4000), path, options);
    return path;
  }();
  return file;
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

// A slider drag: before each timed application the engine is prepared from `picture`
// (untimed, as the editor does before every application) and `change(record, i)` moves the
// slider. `check()` after each application returns nullptr, or what went wrong to stop the
// benchmark with. Reports the mean over one copy of the picture.
template <typename Change, typename Check>
void TimeApplications(benchmark::State& state, TLomoProcessor& engine, const Bitmap& picture,
                      TLomoProcessorParamsV2& record, Change change, Check check) {
  const double baseline = MemcpySeconds(picture.SizeBytes());
  double total = 0;
  int i = 0;
  for (auto _ : state) {
    engine.PrepairImage(picture);
    change(record, ++i);
    const auto t0 = std::chrono::steady_clock::now();
    record = engine.ApplyEffects(record);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
    state.SetIterationTime(seconds);
    total += seconds;
    if (const char* error = check()) {
      state.SkipWithError(error);
      return;
    }
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
  state.SetLabel(std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()));
}

}  // namespace quintaro::bench
