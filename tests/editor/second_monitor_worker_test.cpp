/*
 * Tests how the second monitor picks what to show and how its worker runs, with a fake engine in
 * place of the real one. The fixture supplies the worker's hooks and turns engine steps, shown
 * pictures and errors into one ordered list of texts, which the tests compare whole, so a missing,
 * extra or misplaced step fails. The engine and the worker may report from another thread, so the
 * lists are kept under a lock. Runs advance while the test thread, which plays the UI thread,
 * pumps the dispatcher.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/preview/engine_guard.h"
#include "editor/preview/second_monitor_worker.h"
#include "fake_preview_engine.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {
namespace {

using testing_support::FakePreviewEngine;
using testing_support::MarkOf;
using Events = std::vector<std::string>;

TEST(SecondMonitorWorker, ChoosesWhatToShowByModeAndZoom) {
  using M = TSecondMonitorMode;
  using A = TSecondMonitorAction;
  // One row of the decision table. The last flag is the setting that, in 1:1 zoom, replaces the
  // prior effect or the original with the current effect; without zoom it changes nothing.
  struct Case {
    M mode;
    bool zoomedIn, currentWhenZoomed;
    A action;
  };
  const Case cases[] = {
      {M::smmOff, false, true, A::smaNothing},
      {M::smmOff, true, true, A::smaNothing},  // off stays off in 1:1 zoom
      {M::smmShowCurrentEffect, false, false, A::smaCurrentEffect},
      {M::smmShowPriorEffect, false, true, A::smaPriorEffect},
      {M::smmShowPriorEffect, true, true, A::smaCurrentEffect},
      {M::smmShowPriorEffect, true, false, A::smaPriorEffect},
      {M::smmShowOryginal, false, true, A::smaOriginal},
      {M::smmShowOryginal, true, true, A::smaCurrentEffect},
      {M::smmShowOryginal, true, false, A::smaOriginal},
  };
  for (const Case& c : cases) {
    // Packs the row into one number, so a failure names its case: mode value 2, zoomed in, flag
    // off gives 2 * 4 + 2 + 0 = 10.
    SCOPED_TRACE(static_cast<int>(c.mode) * 4 + c.zoomedIn * 2 + c.currentWhenZoomed);
    EXPECT_EQ(ChooseSecondMonitorAction({c.mode, c.currentWhenZoomed}, c.zoomedIn), c.action);
  }
}

// The worker is built on first use and kept between runs, because the prior effect mode needs the
// picture of the run before. A test that wants a clean start calls NewEngine.
class SecondMonitorWorkerRuns : public testing::Test {
 protected:
  void SetUp() override {
    InstallDispatcher(dispatcher_);
    SetLogSink([this](const std::string& line) { Record(log_, line); });
    // Together with a visible form and a loaded picture this lets a run start; the tests close
    // these conditions one at a time.
    state_.CanStartEffects = true;
    state_.sFileName = "/pictures/a.jpg";
    settings_ = {TSecondMonitorMode::smmShowCurrentEffect, true};
    NewEngine();
  }
  void TearDown() override {
    // The worker goes first, since its hooks and the log sink use this fixture; the sink and the
    // dispatcher are taken away after it can no longer need them.
    worker_.reset();
    SetLogSink({});
    InstallDispatcher(nullptr);
  }

  // A fresh engine (and worker).
  FakePreviewEngine& NewEngine() {
    // The worker refers to the engine, so it must be gone before the engine is replaced.
    worker_.reset();
    engine_ = std::make_unique<FakePreviewEngine>();
    engine_->OnStep = [this](const std::string& step) { Record(events_, step); };
    return *engine_;
  }

  TSecondMonitorWorker& Worker() {
    if (worker_) return *worker_;
    TSecondMonitorHooks hooks;
    hooks.ControlsToParams = [this] {
      // Recorded only when the thread is wrong. The extra line then spoils the exact comparison of
      // events, so each run checks this without a separate test.
      if (std::this_thread::get_id() != ui_) Record(events_, "controls off the UI thread");
      state_.LomoProcessorParams = controls_;
    };
    hooks.CurrentSourceFileName = [] { return std::filesystem::path("/pictures/Quintaro/a.jpg"); };
    hooks.FormVisible = [this] { return form_visible_; };
    hooks.Settings = [this] { return settings_; };
    // Pictures are told apart by their mark: "show 2" is the result made with brightness 2, and
    // "show 0" is the untouched original.
    hooks.ShowPicture = [this](const Bitmap& picture) { Record(events_, "show " + std::to_string(MarkOf(picture))); };
    hooks.ShowError = [this](const std::string& message) {
      Record(events_, std::string("message box ") + (std::this_thread::get_id() == ui_ ? "" : "off the UI thread ") +
                          message);
    };
    worker_ = std::make_unique<TSecondMonitorWorker>(state_, *engine_, std::move(hooks));
    return *worker_;
  }

  bool PumpUntilDone() {
    return dispatcher_->PumpUntil([this] { return !worker_->Alive(); });
  }
  // Starts a run with the controls at `brightness` and waits until it has ended.
  Events RunWith(int brightness) {
    controls_.Brightness = brightness;
    Worker().Start();
    EXPECT_TRUE(PumpUntilDone());
    return TakeEvents();
  }
  Events TakeEvents() {
    std::lock_guard<std::mutex> guard(lock_);
    Events taken;
    // Swapping empties the list, so the next call returns only what happened since. Log below
    // copies instead and keeps growing through a test.
    taken.swap(events_);
    return taken;
  }
  Events Log() {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
  }

  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  // The thread that builds the fixture is the one the hooks accept as the UI thread.
  const std::thread::id ui_ = std::this_thread::get_id();
  std::unique_ptr<FakePreviewEngine> engine_;
  TEditorState state_;
  TLomoProcessorParamsV2 controls_{};
  TSecondMonitorSettings settings_;
  bool form_visible_ = true;
  std::unique_ptr<TSecondMonitorWorker> worker_;

 private:
  void Record(Events& events, const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    events.push_back(line);
  }
  std::mutex lock_;
  Events events_, log_;
};

TEST_F(SecondMonitorWorkerRuns, ShowsWhatItsModeAsks) {
  using M = TSecondMonitorMode;
  struct Case {
    const char* name;
    M mode;
    bool zoomedIn;
    // Both runs use the same engine and worker, so the second list also shows what was carried
    // over from the first.
    Events first, second;  // two runs, with the controls at 1 and then 2
  };
  const std::vector<Case> cases{
      {"current effect", M::smmShowCurrentEffect, false,
       {"prepare a.jpg", "apply 1", "show 1"}, {"prepare a.jpg", "apply 2", "show 2"}},
      // The picture of the previous run first; the new one shows at the next start.
      {"prior effect", M::smmShowPriorEffect, false,
       {"prepare a.jpg", "apply 1"}, {"show 1", "prepare a.jpg", "apply 2"}},
      {"prior effect in 1:1 zoom", M::smmShowPriorEffect, true,
       {"prepare a.jpg", "apply 1", "show 1"}, {"prepare a.jpg", "apply 2", "show 2"}},
      {"original", M::smmShowOryginal, false, {"prepare a.jpg", "show 0"}, {"prepare a.jpg", "show 0"}},
      {"off", M::smmOff, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the picture of the previous case; otherwise the prior effect case would begin by
    // showing it.
    NewEngine();
    settings_ = {c.mode, true};
    state_.PhotoZoomedIn = c.zoomedIn;
    EXPECT_EQ(RunWith(1), c.first);
    EXPECT_EQ(RunWith(2), c.second);
    EXPECT_EQ(state_.LomoProcessorParams.Brightness, 2);  // the controls went into the record
  }

  // With nothing changed the current effect is shown again without engine work.
  NewEngine();
  settings_ = {M::smmShowCurrentEffect, true};
  state_.PhotoZoomedIn = false;
  // Sets up the state for the next line; the events of this run are taken and ignored.
  RunWith(3);
  // Same brightness, file and engine as just before: the result is reused, so neither "prepare"
  // nor "apply" appears.
  EXPECT_EQ(RunWith(3), Events{"show 3"});
  // The log is not cleared between cases, so this covers all runs of the test.
  EXPECT_TRUE(Log().empty());
}

TEST_F(SecondMonitorWorkerRuns, StartsOnlyWhileItsWindowShowsAndAPictureIsLoaded) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Case> cases{
      {"window hidden", [this] { form_visible_ = false; }},
      {"no picture", [this] { state_.sFileName.clear(); }},
      {"main window not shown yet", [this] { state_.CanStartEffects = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closed when asked, and closed when the run would begin.
    for (bool beforeStart : {true, false}) {
      NewEngine();
      // A copy of the open state, put back after the round so that the next one starts with its
      // conditions met again.
      const TEditorState open = state_;
      if (beforeStart) c.close();
      controls_.Brightness = 7;
      Worker().Start();
      // The dispatcher has not been pumped since Start, so this closes the condition after the
      // request and before the run begins. The worker has to check again at that point.
      if (!beforeStart) c.close();
      ASSERT_TRUE(PumpUntilDone());
      EXPECT_TRUE(TakeEvents().empty());
      // The controls were set to 7, so any other value here means that they were not even copied
      // into the record.
      EXPECT_NE(state_.LomoProcessorParams.Brightness, 7);
      state_ = open;
      form_visible_ = true;
    }
  }
}

TEST_F(SecondMonitorWorkerRuns, AStartDuringARunIsTheOneRunThatFollows) {
  // Stops the first run inside its apply step, so the starts below surely arrive while it is under
  // way.
  engine_->HoldNextApply();
  controls_.Brightness = 1;
  Worker().Start();
  ASSERT_TRUE(dispatcher_->PumpUntil([this] { return engine_->Holding(); }));
  // Three requests collapse into one. The following run reads the controls when it begins, so it
  // applies 4, and 2 and 3 are never rendered.
  for (int brightness : {2, 3, 4}) {
    controls_.Brightness = brightness;
    Worker().Start();
  }
  EXPECT_TRUE(worker_->Alive());
  engine_->Release();
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 1", "show 1", "prepare a.jpg", "apply 4", "show 4"}));
}

TEST_F(SecondMonitorWorkerRuns, AFailureIsLoggedAndShownAndTheNextStartRuns) {
  engine_->FailApplyWith("disk full");
  // The apply step is recorded before it fails and no "show 1" follows. The message text carries
  // no note about the thread, so it was shown on the UI thread.
  EXPECT_EQ(RunWith(1), (Events{"prepare a.jpg", "apply 1", "message box disk full"}));
  EXPECT_EQ(Log(), Events{"Second monitor: disk full"});
  // The failure did not wear out the worker: the same one prepares, applies and shows again.
  EXPECT_EQ(RunWith(2), (Events{"prepare a.jpg", "apply 2", "show 2"}));
}

// The second-monitor engine is under the engine guard like the screen and detail engines:
// its worker holds it for a run, so a UI call that skipped the guard fails loudly, and the
// guard's way waits for the run and then has the engine.
class SecondMonitorWorkerDeathTest : public SecondMonitorWorkerRuns {};

TEST_F(SecondMonitorWorkerDeathTest, ARunHoldsItsEngineAgainstUiCallsThatSkipTheGuard) {
  // Has the death test start the test program afresh instead of merely forking, which is
  // unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetEngineFaultsFatal(true);
  // The block runs in a child process, so the run it starts and the engine it holds are not seen
  // here; the test starts its own run afterwards.
  EXPECT_DEATH(
      {
        engine_->HoldNextApply();
        Worker().Start();
        dispatcher_->PumpUntil([this] { return engine_->Holding(); });
        CheckEngineFree(engine_->Identity());
      },
      "uses an engine a preview run holds");

  engine_->HoldNextApply();
  Worker().Start();
  ASSERT_TRUE(dispatcher_->PumpUntil([this] { return engine_->Holding(); }));
  // The release must come from another thread, because TakeEngines blocks this one. The delay
  // makes it likely that the engine is still held when the wait begins.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    engine_->Release();
  });
  const std::optional<TEngineAccess> access = TakeEngines(
      {engine_->Identity()}, [this] { return worker_->Alive(); }, SystemClock(), 500, std::chrono::milliseconds(10));
  // Joined before the checks: destroying a thread that is still joinable would end the whole test
  // program.
  release.join();
  EXPECT_TRUE(access.has_value());
  EXPECT_FALSE(worker_->Alive());
}

}  // namespace
}  // namespace quintaro
