// Engine object: preparation of a camera-sized JPEG, the equal-picture test, histogram and
// tones median. Each group has its baseline in the same run: decoding the file, one plain
// memcpy of the same bitmap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <sys/resource.h>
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

// Process CPU seconds (every thread, user and system) and minor page faults (fresh pages the
// system clears) so far: under a loaded machine they tell more than the wall time.
struct ProcessUse {
  double cpu;
  double faults;
};
ProcessUse UseSoFar() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), static_cast<double>(u.ru_minflt)};
}
void ReportUse(benchmark::State& state, ProcessUse start) {
  const ProcessUse end = UseSoFar();
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = 1000 * (end.cpu - start.cpu) / n;
  state.counters["page_faults"] = (end.faults - start.faults) / n;
}

void BM_DecodeCameraJpeg(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(LoadImageFile(file));
}
BENCHMARK(BM_DecodeCameraJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture new to a living engine (the editor keeps its engines for its whole life), at
// `height`; with `readMasks` the six masks are read after it, which makes them.
void PrepareNewPictures(benchmark::State& state, int height, bool readMasks) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(height);
  const ProcessUse start = UseSoFar();
  for (auto _ : state) {
    engine.SetForceFullReload();
    engine.PrepairImage(file);
    benchmark::DoNotOptimize(engine.BitmapBeforeEffects().Data());
    if (readMasks)
      for (const BrushDescription& d : kBrushes) benchmark::DoNotOptimize(engine.Brushes().GetBitmap(d.brush).Data());
  }
  ReportUse(state, start);
}

void BM_PrepairImageNewPicture(benchmark::State& state) { PrepareNewPictures(state, 1080, false); }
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
void BM_PrepairImageFullSize(benchmark::State& state) { PrepareNewPictures(state, 4000, false); }
BENCHMARK(BM_PrepairImageFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the six blank masks made at once, as every preparation did before masks were
// made only when read: the cost an unpainted picture no longer pays.
void BM_PrepairImageFullSizeMasksMade(benchmark::State& state) { PrepareNewPictures(state, 4000, true); }
BENCHMARK(BM_PrepairImageFullSizeMasksMade)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture prepared at full size, prepared again after a mask reload: the masks are read
// again (no file is there: each is blank) and the working image starts over (one copy of the
// prepared picture, the baseline being BM_MemcpyCameraBitmap).
void BM_PrepairImageMasksReadAgain(benchmark::State& state) {
  const fs::path& file = CameraJpeg();
  TLomoProcessor engine;
  engine.SetResultImageHeight(4000);
  engine.PrepairImage(file);
  const ProcessUse start = UseSoFar();
  for (auto _ : state) {
    engine.Brushes().ForceReload(Brush::Lighten);
    engine.PrepairImage(file);
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
  }
  ReportUse(state, start);
}
BENCHMARK(BM_PrepairImageMasksReadAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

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
