// F5 (random effects) on the screen engine: the source prepared once, then each press draws
// a new record from a new seed and applies it to the 1620 x 1080 preview, as the editor does.
// The baseline is one plain copy of the preview bitmap timed in the same run (x_memcpy),
// at 6, 24 and 48 megapixels of source. The engine lives across presses like the editor's,
// so effects pictures fitted for an earlier press are found again; earlier_presses > 0 times
// the presses of a session already under way. Every run draws the same 64 records, so runs
// compare; cpu_ms is the process's CPU time per press (all threads). The record is made as
// the editor's F5 makes it: the panels reset, a record drawn from them, poured into the
// panels and read back, which switches on every effect drawn a value for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/engine/bench_baseline.h"
#include "bench/platform/bench_pictures.h"
#include "editor/controls/panel_record.h"
#include "editor/preview/effects_pictures_ahead.h"
#include "engine/film/shared_effects_pictures.h"
#include "engine/lomo_processor.h"
#include "engine/params_record.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// A camera-like JPEG of `megapixels` (3:2) in the run's folder, written once.
const fs::path& SourceJpeg(int megapixels) {
  static std::map<int, fs::path> files;
  auto it = files.find(megapixels);
  if (it != files.end()) return it->second;
  const int width = megapixels == 6 ? 3000 : megapixels == 24 ? 6000 : 8490;
  const int height = width * 2 / 3;
  const fs::path path = bench::Folder().path() / ("source" + std::to_string(megapixels) + ".jpg");
  SaveOptions options;
  options.jpegQuality = 92;
  SaveImageFile(bench::CameraLikePicture(width, height), path, options);
  return files.emplace(megapixels, path).first->second;
}

// The reset panels, as the editor's F5 leaves them before drawing.
TPanelState ResetPanels() {
  TPanelState panels;
  for (int g = 0; g < kPanelGroupCount; ++g) ResetGroup(static_cast<TPanelGroup>(g), panels);
  return panels;
}

// The record F5 renders: drawn from the reset panels' record, then shown on the panels.
TLomoProcessorParamsV2 PressRecord(TLomoProcessor& engine) {
  TPanelState panels = ResetPanels();
  const TLomoProcessorParamsV2 drawn = engine.RandomParams(ControlsToParams(panels));
  ParamsToControls(drawn, panels);
  return ControlsToParams(panels);
}

// What the command does before the refresh: the engine seeded and prepared, the record drawn.
TLomoProcessorParamsV2 Press(TLomoProcessor& engine, const fs::path& file, std::uint32_t seed) {
  engine.RandomGenerator().Seed(seed);
  engine.SetImageSimplification(1);
  engine.PrepairImage(file);
  return PressRecord(engine);
}

// The engine of an editor that has just opened `file`, every effects picture still to decode.
void OpenedAfresh(TLomoProcessor& engine, const fs::path& file) {
  ForgetSharedEffectsPictures();
  engine.SetResultImageHeight(1080);
  engine.PrepairImage(file);
  engine.ApplyEffects(ControlsToParams(ResetPanels()));
}

void BM_RandomEffectsPress(benchmark::State& state) {
  const fs::path& file = SourceJpeg(static_cast<int>(state.range(0)));
  TLomoProcessor engine;
  OpenedAfresh(engine, file);  // every size starts as a fresh editor does
  // A session already under way: presses drawn from other seeds before the timed ones.
  for (int i = 0; i < state.range(1); ++i) engine.ApplyEffects(Press(engine, file, 100000 + i));
  const double baseline = bench::MemcpySeconds(engine.BitmapWithEffects().SizeBytes());
  double total = 0;
  unsigned seed = 0;
  const double cpu0 = bench::ProcessCpuSeconds();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.ApplyEffects(Press(engine, file, ++seed));
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = (bench::ProcessCpuSeconds() - cpu0) / n * 1e3;
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
  state.SetLabel(std::to_string(engine.BitmapWithEffects().Width()) + "x" +
                 std::to_string(engine.BitmapWithEffects().Height()));
}
BENCHMARK(BM_RandomEffectsPress)
    ->ArgsProduct({{6, 24, 48}, {0, 128}})
    ->ArgNames({"MP", "earlier_presses"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(64);

// A press as the editor's window makes it, timed from the key to the result: the command
// prepares, draws the record, hands it to the pictures-ahead decoder and fits its pictures
// ahead; the refresh timer waits its 20 ms; then the preview run prepares and applies. So
// what runs beside the timer and beside the stages counts as it does on screen. The timer's
// 20 ms are part of every press; key_to_result_p90 is the slowest tenth's edge.
void BM_RandomEffectsPressWithTimer(benchmark::State& state) {
  const fs::path& file = SourceJpeg(static_cast<int>(state.range(0)));
  TLomoProcessor engine;
  TEffectsPicturesAhead ahead(engine.EffectsFolder());
  OpenedAfresh(engine, file);
  const double baseline = bench::MemcpySeconds(engine.BitmapWithEffects().SizeBytes());
  std::vector<double> times;
  unsigned seed = 1000;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const TLomoProcessorParamsV2 record = Press(engine, file, ++seed);
    ahead.Request(record);
    engine.FitEffectsPicturesAhead(record);
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20));
    engine.PrepairImage(file);
    engine.ApplyEffects(record);
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  state.counters["key_to_result_median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["key_to_result_p90_ms"] = times[times.size() * 9 / 10] * 1e3;
  state.counters["x_memcpy_after_timer"] = (times[times.size() / 2] - 0.020) / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
}
BENCHMARK(BM_RandomEffectsPressWithTimer)
    ->ArgNames({"MP"})
    ->Arg(6)->Arg(24)->Arg(48)
    ->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(96);

}  // namespace
}  // namespace quintaro
