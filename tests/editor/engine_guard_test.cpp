#include <gtest/gtest.h>

#include <QAction>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "editor/brushes/brush_painting.h"
#include "editor/brushes/lomo_brush_engine.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/lomo_view_engines.h"
#include "preview_window_fixture.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using testing_support::PreviewWindow;

// Every test of this program fails loudly on an engine used behind a run's back.
const bool kFaultsFatal = [] {
  SetEngineFaultsFatal(true);
  return true;
}();

// A stand-in for the preview worker: holds an engine for a run on a thread of its own until
// Finish (or its end).
class HeldRun {
 public:
  explicit HeldRun(const void* engine)
      : thread_([this, engine] {
          const TEngineRunHold hold(engine);
          std::unique_lock lock(lock_);
          held_ = true;
          changed_.notify_all();
          changed_.wait(lock, [this] { return finish_; });
        }) {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return held_; });
  }
  ~HeldRun() { Finish(); }
  void Finish() {
    {
      std::lock_guard lock(lock_);
      finish_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool held_ = false, finish_ = false;
  std::thread thread_;  // last: its body uses the members above
};

// The UI-thread paths into an engine that do not go through TakeEngines.
struct UiPath {
  const char* name;
  std::function<void(TLomoProcessor& screen, TLomoProcessor& detail)> touch;
};

const UiPath kUiPaths[] = {
    {"a direct call", [](TLomoProcessor& screen, TLomoProcessor&) { UiEngine(screen).GetGeneralCrop(); }},
    {"the brush engine", [](TLomoProcessor& screen, TLomoProcessor&) { TLomoBrushEngine(screen, screen).Result(); }},
    {"the view engines",
     [](TLomoProcessor& screen, TLomoProcessor& detail) {
       TLomoPreviewEngine detailPreview(detail, screen);
       TLomoViewEngines(screen, detail, detailPreview).Picture(false, TEngineView::WithEffects);
     }},
};

TEST(EngineGuardDeathTest, AUiCallOnAnEngineARunHoldsAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const UiPath& path : kUiPaths) {
    SCOPED_TRACE(path.name);
    EXPECT_DEATH(
        {
          TLomoProcessor screen;
          TLomoProcessor detail;
          const HeldRun run(&screen);
          path.touch(screen, detail);
        },
        "uses an engine a preview run holds");
  }
}

TEST(EngineGuardDeathTest, ARunOnAnotherThreadWhileTheUiHasTheEnginesAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        int engine = 0;
        const TEngineAccess access({&engine});
        const HeldRun run(&engine);
      },
      "a run takes an engine the UI thread has leased");
}

TEST(EngineGuard, TheSamePathsAreFineOnceTheRunHasEndedAndARunComputedInlineMayUseItsEngines) {
  TLomoProcessor screen, detail;
  {
    HeldRun run(&screen);
    run.Finish();
  }
  for (const UiPath& path : kUiPaths) path.touch(screen, detail);

  // An inline run: the UI thread holds the engine it has leased and reads it meanwhile.
  const TEngineAccess access({&screen});
  const TEngineRunHold hold(&screen);
  UiEngine(screen).GetGeneralCrop();
}

// The window's commands that change the engines, started while a preview run holds the
// screen engine: each waits for the run to end before it touches an engine (the guard would
// abort otherwise) and then takes effect.
TEST_F(PreviewWindow, CropNowAndBrushModesWaitForTheRunningPreview) {
  struct Case {
    const char* name;
    std::function<void(TfrmMorvanePhotosMain&)> before, command;
    std::function<bool(TfrmMorvanePhotosMain&)> done;
  };
  const Case cases[] = {
      {"crop now", [](TfrmMorvanePhotosMain& w) { w.Action("actCrop")->trigger(); },
       [](TfrmMorvanePhotosMain& w) { w.Action("actCropNow")->trigger(); },
       [](TfrmMorvanePhotosMain& w) {
         return IsPercentCrop(ReadGeometryFile(GeometryFileName(w.State().sFileName)).geometry.CropRectangle);
       }},
      {"brush mode", [](TfrmMorvanePhotosMain&) {},
       [](TfrmMorvanePhotosMain& w) { w.Action("actLighten")->trigger(); },
       [](TfrmMorvanePhotosMain& w) { return w.BrushPainting()->ActiveMode() == Brush::Lighten; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
    OpenPicture(window, window.State().sFileName);
    window.Settings().SetNoEffectsWhileChanging(false);
    window.Preview().StartEffectsNow();
    ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
    c.before(window);

    // A run that holds the screen engine and ends, as the worker does, with a synchronised call.
    std::atomic<bool> held{false}, runEnded{false};
    window.State().ThreadRunning = true;
    std::thread worker([&] {
      {
        const TEngineRunHold hold(window.Engines().LomoProcessor.get());
        held = true;
        std::this_thread::sleep_for(50ms);
      }
      Dispatcher().RunOnUiThread([&] {
        window.State().ThreadRunning = false;
        runEnded = true;
      });
    });
    while (!held) std::this_thread::yield();
    c.command(window);
    const bool endedFirst = runEnded;
    EXPECT_TRUE(dispatcher_->PumpUntil([&] { return runEnded.load(); }));
    worker.join();
    EXPECT_TRUE(endedFirst);
    EXPECT_TRUE(c.done(window));
    window_.reset();
  }
}

}  // namespace
}  // namespace quintaro
