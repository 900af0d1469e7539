// The staged pipeline at a screen preview (1620 x 1080) and a camera picture (6000 x 4000):
// an application with nothing changed, the tones fast path with its cache ready (the slider
// drag), a run of all five stages with only the basic tones at work, and the tones median
// every application starts with. Each is reported as x_memcpy, its time over one plain copy
// of the same bitmap measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_baseline.h"
#include "engine/lomo_processor.h"

namespace quintaro {
namespace {

using bench::CachedPicture;

TLomoProcessorParamsV2 TonesRecord() {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Lights = 20;
  r.Shadows = 10;
  r.Contrast = 30;
  r.Brightness = 15;
  r.TonalCurvePoints = {TPoint{0, 0}, {90, 110}, {199, 199}, {-1, -1},
                        {-1, -1},     {-1, -1},  {-1, -1},   {-1, -1}};
  return r;
}

// Prepares (untimed, as the editor does before every application), then times `change`
// followed by one application.
template <typename Change>
void TimeApplications(benchmark::State& state, Change change) {
  const Bitmap& picture = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 record = engine.ApplyEffects(TonesRecord());
  bench::TimeApplications(state, engine, picture, record, change,
                          []() -> const char* { return nullptr; });
}

void BM_NoChange(benchmark::State& state) {
  TimeApplications(state, [](TLomoProcessorParamsV2&, int) {});
}
BENCHMARK(BM_NoChange)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A lights drag: the cache of everything else is ready after the first step.
void BM_TonesFastPathReady(benchmark::State& state) {
  TimeApplications(state, [](TLomoProcessorParamsV2& r, int i) { r.Lights = 20 + (i & 1); });
}
BENCHMARK(BM_TonesFastPathReady)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sharp-and-clean field and a colour field that give no work change together: the staged
// path runs all five stages (each caching its image), and only the basic tones work.
void BM_StagedBasicTonesOnly(benchmark::State& state) {
  TimeApplications(state, [](TLomoProcessorParamsV2& r, int i) {
    r.RightCrop = i & 1;
    r.PopupColorsTolerance = i & 1;
  });
}
BENCHMARK(BM_StagedBasicTonesOnly)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// What taking the median of the working image at the start of every application costs; the
// engine now takes it once per preparation, from the histogram it builds anyway.
void BM_TonesMedianOfWorkingImage(benchmark::State& state) {
  const Bitmap& picture = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  bench::MeasureAgainstMemcpy(state, picture.SizeBytes(),
                              [&] { benchmark::DoNotOptimize(engine.GetTonesMedian()); });
}
BENCHMARK(BM_TonesMedianOfWorkingImage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
