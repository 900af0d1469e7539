// Colour work of the engine, as ratios to one copy of the bitmap: the colours worker with the
// popup, temperature and tint and split toning on (each band building its plan, as in the
// engine), and the multiplier image on its eight bands (the slider-drag path of sharpening and
// the brushes: goal at most 2x one copy).
// Args: {size index (0: 1620x1080, 1: 6000x4000)}.

#include <benchmark/benchmark.h>

#include "bench_baseline.h"
#include "engine/colour/colours_band.h"
#include "engine/multiplier/multiplier_image.h"

namespace quintaro::bench {
namespace {

TLomoProcessorParamsV2 BenchRecord() {
  TLomoProcessorParamsV2 record{};
  record.Temperature = 45;
  record.Tint = -20;
  record.PopupColors = (1 << pclRed) | (1 << pclBlue);
  record.PopupColorsTolerance = 25;
  record.PopupSurroundingSaturation = 60;
  record.ApplyLightsColor = 1;
  record.LightsHue = 40;
  record.LightsSaturation = 35;
  record.ShadowsHue = 220;
  record.ShadowsSaturation = 45;
  return record;
}

void BM_ColoursWorker(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  const TLomoProcessorParamsV2 record = BenchRecord();
  QuarterFlags flags;
  auto noContrast = [](int) { return ContrastFactorTable{}; };
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) {
    RunStageWorkers(flags, [&](int quarter) {
      ColoursBand(record, noContrast).ApplyToRows(b, StageBandRows(b.Height(), quarter));
    });
  });
}

void BM_ApplyMultiplierImage(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  const Bitmap& multiplier = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Gray8);
  QuarterFlags flags;
  TimeAgainstMemcpy(state, source,
                    [&](Bitmap& b) { ApplyMultiplierImage(b, multiplier, 200, flags); });
}

// The same work on the calling thread alone: the cost per pixel, apart from how many cores
// the machine has free.
void BM_ColoursOneThread(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  const TLomoProcessorParamsV2 record = BenchRecord();
  auto noContrast = [](int) { return ContrastFactorTable{}; };
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) {
    ColoursBand(record, noContrast).ApplyToRows(b, RowRange{0, b.Height()});
  });
}

void BM_MultiplierOneThread(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  const Bitmap& multiplier = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Gray8);
  TimeAgainstMemcpy(state, source, [&](Bitmap& b) {
    ScaleRowsByMultiplier(b, multiplier, MultiplierScaling::Forward(200), RowRange{0, b.Height()});
  });
}

BENCHMARK(BM_ColoursWorker)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyMultiplierImage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColoursOneThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplierOneThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro::bench
