// The preview loop's own cost, against one plain copy of the 1620 x 1080 preview bitmap
// timed in the same run (x_memcpy; goal: at most 3): from a change to the picture painted,
// with an engine that returns at once (the snapshot, the hand-over to the worker, the
// synchronised calls through Qt's event loop, the QImage copy and an offscreen paint).
//
// BM_SliderStepEndToEnd times a brightness step (the engine's tones fast path) through the
// loop and the same step on a second engine called directly (prepare, then apply), with
// the loop's cost measured beside them; `ratio` = step / (direct + loop cost), goal at most 1.
// BM_PictureHandOver is the picture's copy into the view's image alone (plain and vector rows).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/memcpy_baseline.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/window/picture_widget.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/log.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/imageops/vector_kernels.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1620, kHeight = 1080;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "editor_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* app = new QApplication(argc, argv);
    InstallQtUiDispatcher();
    SetLogSink([](const std::string&) {});
    return app;
  }();
  return *application;
}

Bitmap Gradient() {
  Bitmap picture = Bitmap::Uninitialized(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x + y);
      row[3 * x + 1] = static_cast<std::uint8_t>(x * 3);
      row[3 * x + 2] = static_cast<std::uint8_t>(y * 5 + (x * 7919) % 13);
    }
  }
  return picture;
}

// An engine that has its result ready at once.
class InstantEngine : public TPreviewEngine {
 public:
  InstantEngine() : result_(Gradient()) {}
  bool CompareWithPriorParams(const TLomoProcessorParamsV2&) const override { return false; }
  bool CompareWithPriorCrop(Rect) const override { return false; }
  bool GeneralCropChanged() const override { return false; }
  bool BrushesChanged() const override { return false; }
  void PrepairImage(const fs::path&) override {}
  void PrepairImage(const Bitmap&, int, int, Rect) override {}
  TLomoProcessorParamsV2 ApplyEffects(const TLomoProcessorParamsV2& params) override { return params; }
  const Bitmap& BitmapWithEffects() const override { return result_; }
  const Bitmap& BitmapWithBlackAndWhitePixelsMarked() override { return result_; }
  const Bitmap& FullBitmapBeforeEffects() const override { return result_; }
  TPoint GetImageFullSize() const override { return {kWidth, kHeight}; }

 private:
  Bitmap result_;
};

// The loop over `screen`, painting into a shown picture widget of the preview's size.
class Loop {
 public:
  Loop(TPreviewEngine& screen, fs::path source) : screen_(screen), source_(std::move(source)) {
    widget_.resize(kWidth, kHeight);
    widget_.show();
    state_.CanStartEffects = true;
    state_.sFileName = source_;
    state_.LomoProcessorParams = NeutralParams();
    TPreviewHooks hooks;
    hooks.CurrentSourceFileName = [this] { return source_; };
    hooks.ShowScreenPicture = [this](const Bitmap& picture) {
      widget_.SetPicture(picture);
      widget_.repaint();
    };
    scheduler_ = std::make_unique<TEffectsRefreshScheduler>(state_, TPreviewEngines{screen_, screen_}, hooks,
                                                            refresh_, waiting_);
  }
  ~Loop() { scheduler_.reset(); }

  TEditorState& State() { return state_; }
  // A change, then the UI thread's event loop until the picture is shown.
  void Step() {
    scheduler_->StartEffectsNow();
    while (state_.ThreadRunning) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

 private:
  TPreviewEngine& screen_;
  fs::path source_;
  QApplication& application_ = Application();  // before the widget
  TPictureWidget widget_;
  TEditorState state_;
  TQtUiTimer refresh_, waiting_;
  std::unique_ptr<TEffectsRefreshScheduler> scheduler_;
};

void BM_LoopOverhead(benchmark::State& state) {
  InstantEngine engine;
  Loop loop(engine, "/nowhere/a.jpg");
  loop.Step();  // the first paint sets up the backing store
  bench::MeasureAgainstMemcpy(state, static_cast<std::size_t>(kWidth) * kHeight * 3, [&] { loop.Step(); });
}
BENCHMARK(BM_LoopOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The picture's copy into the view's image alone (0: plain rows, 1: vector rows).
void BM_PictureHandOver(benchmark::State& state) {
  Application();
  const Bitmap picture = Gradient();
  QImage image;
  SetVectorKernelsEnabled(state.range(0) != 0);
  bench::MeasureAgainstMemcpy(state, picture.SizeBytes(), [&] {
    ToQImage(picture, image);
    benchmark::DoNotOptimize(image.constBits());
  });
  SetVectorKernelsEnabled(true);
}
BENCHMARK(BM_PictureHandOver)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Picture {
  Picture() {
    const fs::path folder = fs::temp_directory_path() / ("quintaro-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    file = folder / "step.jpg";
    SaveBitmapAsJpeg(Gradient(), file);
  }
  ~Picture() {
    std::error_code ignored;
    fs::remove_all(file.parent_path(), ignored);
  }
  fs::path file;
};

void BM_SliderStepEndToEnd(benchmark::State& state) {
  Picture picture;
  InstantEngine instant;
  Loop overheadLoop(instant, "/nowhere/a.jpg");
  TLomoProcessor loopEngine, directEngine;
  for (TLomoProcessor* engine : {&loopEngine, &directEngine}) engine->SetResultImageHeight(kHeight);
  TLomoPreviewEngine loopView(loopEngine);
  Loop loop(loopView, picture.file);
  TLomoProcessorParamsV2 record = NeutralParams();
  record.ApplyBrightness = 1;
  // Warm both engines: every stage cached, the next brightness step takes the fast path.
  loop.State().LomoProcessorParams = record;
  loop.Step();
  directEngine.PrepairImage(picture.file);
  directEngine.ApplyEffects(record);
  overheadLoop.Step();

  double step = 0, direct = 0, overhead = 0;
  int brightness = 0;
  for (auto _ : state) {
    record.Brightness = (++brightness % 2 == 0) ? 10 : 20;
    const auto t0 = Clock::now();
    directEngine.PrepairImage(picture.file);
    directEngine.ApplyEffects(record);
    const auto t1 = Clock::now();
    loop.State().LomoProcessorParams = record;
    loop.Step();
    const auto t2 = Clock::now();
    overheadLoop.Step();
    const auto t3 = Clock::now();
    direct += std::chrono::duration<double>(t1 - t0).count();
    step += std::chrono::duration<double>(t2 - t1).count();
    overhead += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  if (!loopEngine.LastStageTrace().FastPathsRun()) state.SkipWithError("the step did not take the fast path");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = step / (direct + overhead);
  state.counters["step_ms"] = 1e3 * step / n;
  state.counters["direct_ms"] = 1e3 * direct / n;
  state.counters["loop_ms"] = 1e3 * overhead / n;
}
BENCHMARK(BM_SliderStepEndToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace quintaro

