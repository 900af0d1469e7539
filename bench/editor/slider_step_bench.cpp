// A live slider step on a photo of 6, 24 or 48 megapixels (the argument), as the window
// does it: the brightness slider moved in the panel model, the preview loop's run on its
// worker (the screen engine's fast path on the 1538 x 1025 preview that fits the photo area
// of a 1920 x 1080 screen), the picture handed to the photo widget and painted, and the
// histogram handed to its widget, all in one shown offscreen window.
//
// The time is from the slider's move to the photo widget's paint of the new picture
// (`picture_ms` its mean and `median_ms`, the iteration time), split into `result_ms` (the
// start of the run and the engine), `convert_ms` (the picture made ready for the widget on
// the worker), `handover_ms` (the switch to the UI thread) and `paint_ms` (the swap and the
// paint); `run_ms` goes on to the end of the run, `ui_ms` is the UI thread's share of it.
// Baseline: one copy of the preview bitmap in the same run (x_memcpy = picture time / that
// copy).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bench/editor/bench_application.h"
#include "bench/memcpy_baseline.h"
#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/histogram_painter.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/window/picture_widget.h"
#include "editor/window/picture_widget_exchange.h"
#include "engine/bitmap_io/jpeg_bitmap.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPreviewHeight = 1025;

// A noisy 3:2 photo of about `megapixels` in a temporary folder.
struct BigPhoto {
  explicit BigPhoto(int megapixels) {
    const int kSourceHeight = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 / 1.5)));
    const int kSourceWidth = kSourceHeight * 3 / 2;
    folder = fs::temp_directory_path() /
             ("quintaro-step-bench-" + std::to_string(::getpid()) + "-" + std::to_string(megapixels));
    fs::create_directories(folder);
    file = folder / "big.jpg";
    Bitmap picture = Bitmap::Uninitialized(kSourceWidth, kSourceHeight);
    std::minstd_rand noise(7);
    for (int y = 0; y < kSourceHeight; ++y) {
      std::uint8_t* row = picture.Row(y);
      for (int x = 0; x < kSourceWidth; ++x) {
        const int n = static_cast<int>(noise() % 24);
        row[3 * x] = static_cast<std::uint8_t>((x / 24 + n) & 0xff);
        row[3 * x + 1] = static_cast<std::uint8_t>((y / 16 + n) & 0xff);
        row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 40 + n) & 0xff);
      }
    }
    SaveBitmapAsJpeg(picture, file);
  }
  ~BigPhoto() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder, file;
};

void BM_SliderStep(benchmark::State& state) {
  QApplication& application = bench::Application();
  (void)application;
  const BigPhoto photo(static_cast<int>(state.range(0)));

  QWidget window;
  window.resize(1920, 1080);
  TPictureWidget picture(&window);
  picture.setGeometry(281, 20, 1639, 1045);
  TPictureWidget histogram(&window);
  histogram.SetPlacement(TPictureWidget::TPlacement::Fill);
  histogram.setGeometry(kHistogramControlLeft, kHistogramControlTop, kHistogramControlWidth, kHistogramControlHeight);
  window.show();

  TLomoProcessor engine;
  engine.SetResultImageHeight(kPreviewHeight);
  TLomoPreviewEngine view(engine);
  TEditorState editor;
  editor.CanStartEffects = true;
  editor.sFileName = photo.file;

  std::unique_ptr<TEffectsRefreshScheduler> loop;
  TPanelTriggers triggers;
  triggers.SliderChanged = [&] { loop->gbr_Change(); };
  TParameterPanels panels(editor, triggers);
  panels.SwitchClicked(pgBasics, true);
  editor.LomoProcessorParams = panels.ControlsToParams();

  Clock::time_point shown;
  double uiSeconds = 0;
  TPreviewHooks hooks;
  hooks.ControlsToParams = [&] { editor.LomoProcessorParams = panels.ControlsToParams(); };
  hooks.CurrentSourceFileName = [&] { return photo.file; };
  TPictureExchange exchange;
  Clock::time_point applied, prepared, showing;
  hooks.PrepareScreenPicture = [&](const Bitmap* result) {
    applied = Clock::now();
    exchange.Prepare(result);
    prepared = Clock::now();
  };
  hooks.ShowScreenPicture = [&](const Bitmap& result) {
    const auto t0 = showing = Clock::now();
    if (std::optional<QImage> ready = exchange.Take(result))
      exchange.GiveBack(picture.SwapPicture(std::move(*ready)));
    else
      picture.SetPicture(result);
    picture.repaint();
    shown = Clock::now();
    uiSeconds += std::chrono::duration<double>(shown - t0).count();
  };
  hooks.RefreshHistogram = [&](const Histogram& counts) {
    const auto t0 = Clock::now();
    histogram.SetPicture(DrawHistogram(counts, false));
    uiSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  TQtUiTimer refresh, waiting;
  loop = std::make_unique<TEffectsRefreshScheduler>(editor, TPreviewEngines{view, view}, hooks, refresh, waiting);

  const int slider = *SliderIndex("gbrBrightness");
  int value = 0;
  const auto step = [&] {
    panels.SliderMoved(slider, (++value % 2 == 0) ? 10 : 20);
    while (editor.ThreadRunning) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();  // the queued paints
  };
  step();  // opens the photo and fills the stage caches
  step();
  uiSeconds = 0;

  const Bitmap& preview = engine.BitmapWithEffects();
  const double baseline = bench::MemcpySeconds(preview.SizeBytes());
  double pictureTotal = 0, runTotal = 0;
  // The picture's way: to the engine's result, its conversion, the hand-over, the paint.
  double toApplied = 0, preparing = 0, handing = 0, painting = 0;
  const auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step();
    const auto t1 = Clock::now();
    const double toPicture = std::chrono::duration<double>(shown - t0).count();
    pictureTotal += toPicture;
    toApplied += seconds(t0, applied);
    preparing += seconds(applied, prepared);
    handing += seconds(prepared, showing);
    painting += seconds(showing, shown);
    times.push_back(toPicture);
    runTotal += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(toPicture);
  }
  if (!engine.LastStageTrace().FastPathsRun()) state.SkipWithError("the step did not take the fast path");
  loop.reset();
  const double n = static_cast<double>(state.iterations());
  std::sort(times.begin(), times.end());
  state.counters["picture_ms"] = 1e3 * pictureTotal / n;
  state.counters["median_ms"] = times.empty() ? 0 : 1e3 * times[times.size() / 2];
  state.counters["run_ms"] = 1e3 * runTotal / n;
  state.counters["result_ms"] = 1e3 * toApplied / n;
  state.counters["convert_ms"] = 1e3 * preparing / n;
  state.counters["handover_ms"] = 1e3 * handing / n;
  state.counters["paint_ms"] = 1e3 * painting / n;
  state.counters["ui_ms"] = 1e3 * uiSeconds / n;
  state.counters["x_memcpy"] = pictureTotal / n / baseline;
  state.counters["memcpy_ms"] = 1e3 * baseline;
  state.counters["preview_w"] = preview.Width();
}
BENCHMARK(BM_SliderStep)->Arg(6)->Arg(24)->Arg(48)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace quintaro
