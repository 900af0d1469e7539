// The ghost on the screen (the picture fitted into a 1620 x 1080 box) and at full size
// reduced to the screen's size (Lanczos3), at 6, 24 and 48 megapixels, 3:2 landscape, on a
// photograph. Counters: the mean change the ghost makes on the screen, the mean difference
// between the two views, and their ratio; the time is the full-size ghost's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/film/ghost.h"
#include "platform/image_file.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

double MeanDifference(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.SizeBytes(); ++i) sum += std::abs(a.Data()[i] - b.Data()[i]);
  return sum / static_cast<double>(a.SizeBytes());
}

FilmGeometry WholeAt(int width, int height, int fullWidth, int fullHeight) {
  FilmGeometry g;
  g.resultWidth = g.preparedWidth = width;
  g.resultHeight = g.preparedHeight = height;
  g.fullWidth = fullWidth;
  g.fullHeight = fullHeight;
  return g;
}

void BM_GhostViews(benchmark::State& state) {
  const double pixels = state.range(0) * 1e6;
  const int width = static_cast<int>(std::lround(std::sqrt(pixels * 1.5)));
  const int height = static_cast<int>(std::lround(std::sqrt(pixels / 1.5)));
  const Bitmap source = LoadImageFile(std::filesystem::path(QUINTARO_TESTDATA_DIR) / "kodim03.png");
  const Bitmap full = Resample(source, width, height, ResampleFilter::Lanczos3);
  const Bitmap plainScreen = Resample(full, 1620, 1080, ResampleFilter::Lanczos3);
  for (auto _ : state) {
    Bitmap screen = plainScreen;
    ApplyGhost(screen, WholeAt(1620, 1080, width, height));
    Bitmap exported = full;
    const auto start = std::chrono::steady_clock::now();
    ApplyGhost(exported, WholeAt(width, height, width, height));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const Bitmap reduced = Resample(exported, 1620, 1080, ResampleFilter::Lanczos3);
    const double change = MeanDifference(screen, plainScreen), apart = MeanDifference(screen, reduced);
    state.counters["ghost_change"] = change;
    state.counters["screen_vs_reduced"] = apart;
    state.counters["ratio"] = apart / change;
  }
}

BENCHMARK(BM_GhostViews)->ArgName("MP")->Arg(6)->Arg(24)->Arg(48)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quintaro
