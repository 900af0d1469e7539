// Engine object: preparation of a camera-sized JPEG, the equal-picture test, histogram and
// tones median. Each group has its baseline in the same run: decoding the file, one plain
// memcpy of the same bitmap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bench_baseline.h"
#include "engine/lomo_processor.h"
#include "engine/same_pixels.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

using bench::CameraJpeg;

Bitmap Noise(int w, int h) {
  Bitmap b(w, h);
  std::mt19937 rng(3);
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) b.Data()[i] = static_cast<std::uint8_t>(rng());
  return b;
}

void BM_DecodeCameraJpeg(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(LoadImageFile(file));
}
BENCHMARK(BM_DecodeCameraJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture new to a living engine (the editor keeps its engines for its whole life).
void BM_PrepairImageNewPicture(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(1080);
  for (auto _ : state) {
    engine.SetForceFullReload();
    engine.PrepairImage(file);
    benchmark::DoNotOptimize(engine.BitmapBeforeEffects().Data());
  }
}
BENCHMARK(BM_PrepairImageNewPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new engine for one picture (the renderer's way).
void BM_PrepairImageFirstTime(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  for (auto _ : state) {
    TLomoProcessor engine;
    engine.SetResultImageHeight(1080);
    engine.PrepairImage(file);
    benchmark::DoNotOptimize(engine.BitmapBeforeEffects().Data());
  }
}
BENCHMARK(BM_PrepairImageFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new picture prepared at its own size (the render to a file, the 1:1 view's source): no
// brush is painted, so no mask is made.
void BM_PrepairImageFullSize(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(4000);
  for (auto _ : state) {
    engine.SetForceFullReload();
    engine.PrepairImage(file);
    benchmark::DoNotOptimize(engine.BitmapBeforeEffects().Data());
  }
}
BENCHMARK(BM_PrepairImageFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the six blank masks made at once, as every preparation did before masks were
// made only when read: the cost an unpainted picture no longer pays.
void BM_PrepairImageFullSizeMasksMade(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(4000);
  for (auto _ : state) {
    engine.SetForceFullReload();
    engine.PrepairImage(file);
    for (const BrushDescription& d : kBrushes)
      benchmark::DoNotOptimize(engine.Brushes().GetBitmap(d.brush).Data());
  }
}
BENCHMARK(BM_PrepairImageFullSizeMasksMade)->Unit(benchmark::kMillisecond)->UseRealTime();

// The source stays in memory; a new rectangle makes every call rebuild the prepared image.
void BM_PrepairImageSourceCached(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(1080);
  engine.PrepairImage(file);
  int i = 0;
  for (auto _ : state) {
    engine.PrepairImage(file, Rect{0, 0, 100, 100 + (++i & 1)});
    benchmark::DoNotOptimize(engine.BitmapBeforeEffects().Data());
  }
}
BENCHMARK(BM_PrepairImageSourceCached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyCameraBitmap(benchmark::State& state) {
  const Bitmap a = Noise(6000, 4000);
  Bitmap b(6000, 4000);
  for (auto _ : state) {
    std::memcpy(b.Data(), a.Data(), a.SizeBytes());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.SizeBytes()));
}
BENCHMARK(BM_MemcpyCameraBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareCameraBitmaps(benchmark::State& state) {
  const Bitmap a = Noise(6000, 4000);
  const Bitmap b = a;
  for (auto _ : state) benchmark::DoNotOptimize(SamePixels(a, b));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.SizeBytes()));
}
BENCHMARK(BM_CompareCameraBitmaps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyResultBitmap(benchmark::State& state) {
  const Bitmap a = Noise(1620, 1080);
  Bitmap b(1620, 1080);
  for (auto _ : state) {
    std::memcpy(b.Data(), a.Data(), a.SizeBytes());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyResultBitmap)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetHistogram(benchmark::State& state) {
  TLomoProcessor engine;
  engine.PrepairImage(Noise(1620, 1080));
  for (auto _ : state) benchmark::DoNotOptimize(engine.Views().GetHistogram());
}
BENCHMARK(BM_GetHistogram)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetTonesMedian(benchmark::State& state) {
  TLomoProcessor engine;
  engine.PrepairImage(Noise(1620, 1080));
  for (auto _ : state) benchmark::DoNotOptimize(engine.GetTonesMedian());
}
BENCHMARK(BM_GetTonesMedian)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
