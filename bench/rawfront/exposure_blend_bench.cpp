// Speed of the front end's blend: the window's recomposition after a slider move (a
// 6000 x 4000 development at a 1000-row window), the purple-glow removal over 24
// megapixels and the full-size blend of "Done" with the widest blur. Each reports
// the ratio to one plain single-threaded memcpy of the picture it produces, measured in
// the same run ("x_memcpy").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "platform/image_file.h"
#include "platform/resample.h"
#include "rawfront/exposure_blend.h"
#include "rawfront/purple_glow.h"

namespace quintaro {
namespace {



// A photograph at 6000 x 4000, brightened by `gain` (the three developments differ so).
Bitmap Photograph(double gain) {
  static const Bitmap source = Resample(LoadImageFile(QUINTARO_TESTDATA_DIR "/kodim03.png"), 6000, 4000,
                                        ResampleFilter::Linear);
  Bitmap picture = source;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(std::min(255.0, v * gain));
  std::uint8_t* p = picture.Data();
  for (std::size_t i = 0; i < picture.SizeBytes(); ++i) p[i] = table[p[i]];
  return picture;
}

const TDevelopments& FullSize() {
  static const TDevelopments developments{Photograph(1.0), Photograph(0.6), Photograph(1.8)};
  return developments;
}

// As the window loads them: scaled to its height with the fast linear filter.
const TDevelopments& WindowSize() {
  static const TDevelopments developments = [] {
    const TDevelopments& full = FullSize();
    const auto fit = [](const Bitmap& b) { return Resample(b, 1500, 1000, ResampleFilter::FastLinear); };
    return TDevelopments{fit(full.Low), fit(full.Mid), fit(full.High)};
  }();
  return developments;
}


void BM_WindowRecomposition(benchmark::State& state) {
  const TDevelopments& d = WindowSize();
  TBlendControls controls;
  controls.widenRange = state.range(0) != 0;
  bench::MeasureAgainstMemcpy(state, d.Low.SizeBytes(),
                             [&] { benchmark::DoNotOptimize(Compose(d, controls).Data()); });
}
BENCHMARK(BM_WindowRecomposition)->ArgName("widen")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RemovePurpleGlow24MP(benchmark::State& state) {
  // The brightest development: most pixels pass the first test.
  bench::TimeAgainstMemcpy(state, FullSize().High, [](Bitmap& work) { RemovePurpleGlow(work); });
}
BENCHMARK(BM_RemovePurpleGlow24MP)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullSizeCompose(benchmark::State& state) {
  const TDevelopments& d = FullSize();
  TBlendControls controls;
  controls.widenRange = true;  // radius 18 at 6000 pixels
  bench::MeasureAgainstMemcpy(state, d.Low.SizeBytes(),
                             [&] { benchmark::DoNotOptimize(Compose(d, controls).Data()); });
}
BENCHMARK(BM_FullSizeCompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quintaro
