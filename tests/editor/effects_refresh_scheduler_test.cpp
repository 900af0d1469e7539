#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/preview/detail_record.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/film/shared_effects_pictures.h"
#include "engine/stages/general_effects_pictures.h"
#include "engine/geometry/crop.h"
#include "engine/same_pixels.h"
#include "fake_preview_engine.h"
#include "fake_ui_timer.h"
#include "manual_clock.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "random_looks.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using testing_support::FakePreviewEngine;
using testing_support::kAppliedMark;
using testing_support::MarkOf;
using Events = std::vector<std::string>;

// A dispatcher that runs `after` on the UI thread right after each synchronised call, while
// the worker that asked for the call still waits for it.
class AfterEachCallDispatcher : public UiDispatcher {
 public:
  explicit AfterEachCallDispatcher(std::shared_ptr<QueuedDispatcher> inner) : inner_(std::move(inner)) {}
  void RunOnUiThread(const std::function<void()>& call) override {
    inner_->RunOnUiThread([&] {
      call();
      if (after) after();
    });
  }
  bool IsUiThread() const override { return inner_->IsUiThread(); }
  void ProcessQueuedCalls() override { inner_->ProcessQueuedCalls(); }
  std::function<void()> after;

 private:
  std::shared_ptr<QueuedDispatcher> inner_;
};

// The loop over two fake engines, with the window's steps recorded as events in the order
// they happened (the engine's steps on the worker, the others on the UI thread).
class PreviewScheduler : public testing::Test {
 protected:
  void SetUp() override {
    InstallDispatcher(dispatcher_);
    SetLogSink([this](const std::string& line) { Record(log_, line); });
    state_.CanStartEffects = true;
    state_.sFileName = "/pictures/a.jpg";
    controls_.ApplyQuatro = 1;  // the engine writes into the record
    screen_.OnStep = [this](const std::string& step) { Record(events_, step); };
    detail_.OnStep = [this](const std::string& step) { Record(events_, "detail " + step); };
  }
  void TearDown() override {
    scheduler_.reset();
    SetLogSink({});
    InstallDispatcher(nullptr);
  }

  TPreviewHooks Hooks() {
    TPreviewHooks hooks;
    hooks.ControlsToParams = [this] { state_.LomoProcessorParams = controls_; };
    hooks.CurrentSourceFileName = [this] { return source_; };
    hooks.VisiblePart = [this] { return visible_; };
    hooks.NoEffectsWhileChanging = [this] { return no_effects_while_changing_; };
    hooks.FinishEditing = [this] { Event("finish editing"); };
    hooks.EndBrushMode = [this] { Event("end brush mode"); };
    hooks.StartSecondMonitor = [this] { Event("second monitor"); };
    hooks.RestartUndoTimer = [this] { Event("undo timer"); };
    hooks.RefreshHistogram = [this](const Histogram& histogram) {
      histograms_.push_back(histogram);
      Event("histogram");
    };
    hooks.PrepareScreenPicture = [this](const Bitmap* picture) {
      prepared_ = picture;
      prepared_on_ui_thread_ = Dispatcher().IsUiThread();
    };
    hooks.ShowScreenPicture = [this](const Bitmap& picture) {
      if (fail_show_) throw std::runtime_error("no screen");
      if (on_show_) on_show_();
      shown_from_prepared_.push_back(prepared_ == &picture);
      shown_.push_back(picture);
      Event("show " + std::to_string(MarkOf(picture)));
    };
    hooks.ShowDetailedPartPicture = [this](const Bitmap& picture, int width, int height) {
      shown_.push_back(picture);
      Event("show part " + std::to_string(MarkOf(picture)) + " in " + std::to_string(width) + "x" +
            std::to_string(height));
    };
    hooks.WaitingIndicator.Show = [this](int step) { Event("indicator " + std::to_string(step)); };
    hooks.WaitingIndicator.Hide = [this] { Event("indicator off"); };
    return hooks;
  }

  TEffectsRefreshScheduler& Scheduler() { return Scheduler(screen_, detail_); }
  TEffectsRefreshScheduler& Scheduler(TPreviewEngine& screen, TPreviewEngine& detail) {
    if (!scheduler_)
      scheduler_ = std::make_unique<TEffectsRefreshScheduler>(state_, TPreviewEngines{screen, detail}, Hooks(),
                                                              refresh_timer_, waiting_timer_);
    return *scheduler_;
  }

  // The controls now make a record of this brightness.
  void SetControls(int brightness) { controls_.Brightness = brightness; }
  bool PumpUntilIdle() { return dispatcher_->PumpUntil([this] { return !state_.ThreadRunning; }); }
  bool PumpUntilHolding(const FakePreviewEngine& engine) {
    return dispatcher_->PumpUntil([&] { return engine.Holding(); });
  }
  static std::vector<int> AppliedBrightness(const FakePreviewEngine& engine) {
    std::vector<int> values;
    for (const TLomoProcessorParamsV2& record : engine.Applied()) values.push_back(record.Brightness);
    return values;
  }

  void Event(const std::string& event) { Record(events_, event); }
  Events TakeEvents() {
    std::lock_guard<std::mutex> guard(lock_);
    Events taken;
    taken.swap(events_);
    return taken;
  }
  Events Log() {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
  }
  static bool Contains(const Events& events, const std::string& text) {
    for (const std::string& event : events)
      if (event.find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  testing_support::FakeTimerTime time_;
  testing_support::FakeUiTimer refresh_timer_{time_}, waiting_timer_{time_};
  FakePreviewEngine screen_, detail_;
  TEditorState state_;
  TLomoProcessorParamsV2 controls_{};
  std::filesystem::path source_ = "/pictures/Quintaro/a.jpg";
  TVisiblePart visible_;
  bool no_effects_while_changing_ = false;
  bool fail_show_ = false;
  std::vector<Bitmap> shown_;
  std::function<void()> on_show_;
  std::vector<Histogram> histograms_;
  const Bitmap* prepared_ = nullptr;
  bool prepared_on_ui_thread_ = false;
  std::vector<bool> shown_from_prepared_;
  std::unique_ptr<TEffectsRefreshScheduler> scheduler_;

 private:
  void Record(Events& events, const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    events.push_back(line);
  }
  std::mutex lock_;
  Events events_, log_;
};

TEST_F(PreviewScheduler, ChangesWithinTheIntervalStartOneRunThatShowsInOrder) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  SetControls(1);
  scheduler.ScheduleEffectsRefresh(kEffectsRefreshInterval);
  time_.Advance(5ms);
  SetControls(2);
  scheduler.ScheduleEffectsRefresh(kEffectsRefreshInterval);
  EXPECT_EQ(state_.ParamsToSaveToUndoHistory.Brightness, 2);
  time_.Advance(19ms);  // the first change's 20 ms are over, the second's are not
  EXPECT_FALSE(state_.ThreadRunning);
  time_.Advance(1ms);
  EXPECT_TRUE(state_.ThreadRunning);  // busy from the request on
  EXPECT_FALSE(refresh_timer_.Enabled());
  ASSERT_TRUE(PumpUntilIdle());

  EXPECT_EQ(AppliedBrightness(screen_), std::vector<int>{2});
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 2", "undo timer", "show 2", "histogram", "indicator off"}));
  // The record as applied is the working record now.
  EXPECT_EQ(state_.LomoProcessorParams.Brightness, 2);
  EXPECT_EQ(state_.LomoProcessorParams.QuatroOneShift, kAppliedMark);
  EXPECT_TRUE(detail_.Prepared().empty());

  // Nothing changed: the next run does no engine work and shows the picture again.
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(TakeEvents(), (Events{"undo timer", "show 2", "histogram", "indicator off"}));
  EXPECT_TRUE(Log().empty());
}

// The pictures a scheduled record draws are decoded while the timer still waits, once: the
// run that follows finds them in the shared store.
TEST_F(PreviewScheduler, TheEffectsPicturesOfAScheduledRecordAreDecodedBeforeTheRun) {
  struct EngineWithPictures : FakePreviewEngine {
    std::filesystem::path folder;
    std::filesystem::path EffectsFolder() const override { return folder; }
  } screen;
  testing_support::TempFolder folder;
  screen.folder = folder.path();
  controls_.RedFlashParms = {1, 200};
  const std::vector<std::string> names = GeneralEffectsPictures(controls_);
  ASSERT_EQ(names.size(), 2u);  // the flash and the quatro frame
  for (const std::string& name : names) {
    SaveImageFile(Bitmap(30, 20), folder.path() / (name + ".png"));
    std::filesystem::rename(folder.path() / (name + ".png"), folder.path() / name);
  }
  const std::size_t before = SharedEffectsPictureDecodes();

  TEffectsRefreshScheduler& scheduler = Scheduler(screen, detail_);
  const auto decoded = [&] {
    for (int i = 0; i < 500 && SharedEffectsPictureDecodes() < before + 2; ++i) std::this_thread::sleep_for(10ms);
    return SharedEffectsPictureDecodes() - before;
  };
  scheduler.ScheduleEffectsRefresh(kEffectsRefreshInterval);
  EXPECT_EQ(decoded(), 2u);
  EXPECT_FALSE(state_.ThreadRunning);  // the timer has not fired
  SetControls(7);  // the same pictures: nothing more to decode
  scheduler.ScheduleEffectsRefresh(kEffectsRefreshInterval);
  time_.Advance(20ms);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(SharedEffectsPictureDecodes() - before, 2u);
  ForgetSharedEffectsPictures();
}

TEST_F(PreviewScheduler, ChangesDuringARunAreFollowedByExactlyOneRunWithTheNewestRecord) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  screen_.HoldNextApply();
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));

  // Two slider steps while the engine works: the timer retries every millisecond.
  SetControls(2);
  scheduler.gbr_Change();
  SetControls(3);
  scheduler.gbr_Change();
  time_.Advance(10ms);
  EXPECT_GE(refresh_timer_.Fired(), 10);
  EXPECT_TRUE(refresh_timer_.Enabled());
  EXPECT_EQ(refresh_timer_.Interval(), kEffectsRefreshSoonInterval);

  screen_.Release();
  ASSERT_TRUE(PumpUntilIdle());
  // The first run's record is older than the controls: it is not written back.
  EXPECT_EQ(state_.LomoProcessorParams.Brightness, 3);
  EXPECT_EQ(state_.LomoProcessorParams.QuatroOneShift, 0.0);

  time_.Advance(1ms);
  ASSERT_TRUE(PumpUntilIdle());
  time_.Advance(100ms);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(AppliedBrightness(screen_), (std::vector<int>{1, 3}));
  EXPECT_EQ(state_.LomoProcessorParams.QuatroOneShift, kAppliedMark);
  EXPECT_EQ(MarkOf(shown_.back()), 3);
}

TEST_F(PreviewScheduler, StartsDuringARunBecomeTheOneRunThatFollows) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  screen_.HoldNextApply();
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));
  for (int brightness : {2, 3, 4}) {
    SetControls(brightness);
    scheduler.StartEffectsNow();
  }
  screen_.Release();
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !state_.ThreadRunning && screen_.Applied().size() == 2; }));
  EXPECT_EQ(AppliedBrightness(screen_), (std::vector<int>{1, 4}));
  EXPECT_EQ(state_.LomoProcessorParams.Brightness, 4);
  EXPECT_EQ(state_.LomoProcessorParams.QuatroOneShift, kAppliedMark);
}

TEST_F(PreviewScheduler, AStartJustAfterTheBusyFlagClearedStillRuns) {
  // The start comes inside the run's last synchronised call, before its thread has gone
  // back to waiting: the moment an exclusive thread would refuse it.
  auto hooked = std::make_shared<AfterEachCallDispatcher>(dispatcher_);
  InstallDispatcher(hooked);
  TEffectsRefreshScheduler& scheduler = Scheduler();
  bool started = false;
  hooked->after = [&] {
    if (started || state_.ThreadRunning) return;
    started = true;
    SetControls(2);
    scheduler.StartEffectsNow();
  };
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return started && !state_.ThreadRunning; }));
  EXPECT_EQ(AppliedBrightness(screen_), (std::vector<int>{1, 2}));
  EXPECT_EQ(MarkOf(shown_.back()), 2);
}

TEST_F(PreviewScheduler, SliderTriggersFollowTheSettingAndTheFillingOfTheControls) {
  struct Case {
    const char* name;
    bool noEffectsWhileChanging;
    bool controlsBeingFilled;
    std::function<void(TEffectsRefreshScheduler&)> act;
    std::vector<int> runs;  // brightness of each run
    Events steps;           // the window's steps the trigger took
  };
  controls_.ApplyQuatro = 0;
  const auto drag = [this](TEffectsRefreshScheduler& scheduler) {
    for (int brightness : {1, 2, 3}) {
      SetControls(brightness);
      scheduler.gbr_Change([this] { Event("edit box"); });
    }
  };
  const auto release = [this](TEffectsRefreshScheduler& scheduler) {
    SetControls(4);
    scheduler.gbr_DetailedChange();
  };
  const Events dragSteps{"edit box", "end brush mode", "second monitor", "edit box",      "end brush mode",
                         "second monitor", "edit box", "end brush mode", "second monitor"};
  const Events releaseSteps{"finish editing", "end brush mode", "second monitor"};
  Events dragThenRelease = dragSteps;
  dragThenRelease.insert(dragThenRelease.end(), releaseSteps.begin(), releaseSteps.end());

  const std::vector<Case> cases{
      // The steps during the run make the one run that follows, which finds nothing new.
      {"a drag refreshes at once", false, false, drag, {3}, dragSteps},
      {"a drag with NoEffectsWhileChanging refreshes on release only", true, false,
       [&](TEffectsRefreshScheduler& s) {
         drag(s);
         release(s);
       },
       {4}, dragThenRelease},
      {"nothing while the controls are filled", false, true,
       [&](TEffectsRefreshScheduler& s) {
         drag(s);
         release(s);
       },
       {}, dragThenRelease},
      // A typed value, a wheel step, the end of a key adjust: finished as they happen.
      {"a finished change runs what NoEffectsWhileChanging held back", true, false,
       [&](TEffectsRefreshScheduler& s) {
         drag(s);
         s.SliderChangeFinished();
       },
       {3}, dragSteps},
      {"a finished change adds no run to one already started", false, false,
       [&](TEffectsRefreshScheduler& s) {
         drag(s);
         s.SliderChangeFinished();
       },
       {3}, dragSteps},
      {"a finished change while the controls are filled runs nothing", true, true,
       [&](TEffectsRefreshScheduler& s) {
         drag(s);
         s.SliderChangeFinished();
       },
       {}, dragSteps},
      {"a double-click reset", true, true,
       [this](TEffectsRefreshScheduler& s) {
         SetControls(5);
         s.SliderResetByDoubleClick();
       },
       {5}, {"second monitor"}},
      {"a curve point drag", true, true,
       [this](TEffectsRefreshScheduler& s) {
         SetControls(6);
         s.CurvePointDrag();
       },
       {6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scheduler_.reset();
    FakePreviewEngine screen, detail;
    no_effects_while_changing_ = c.noEffectsWhileChanging;
    state_.bControlPanelBeingUpdated = c.controlsBeingFilled;
    TEffectsRefreshScheduler& scheduler = Scheduler(screen, detail);
    TakeEvents();
    c.act(scheduler);
    EXPECT_EQ(TakeEvents(), c.steps);
    ASSERT_TRUE(PumpUntilIdle());
    time_.Advance(100ms);  // a refresh scheduled soon
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(AppliedBrightness(screen), c.runs);
    scheduler_.reset();
  }
}

TEST_F(PreviewScheduler, ClosedGatesStartNothing) {
  struct Case {
    const char* name;
    std::function<void(TEditorState&)> close;
  };
  const std::vector<Case> cases{
      {"no picture", [](TEditorState& s) { s.sFileName.clear(); }},
      {"window not shown yet", [](TEditorState& s) { s.CanStartEffects = false; }},
      {"closing", [](TEditorState& s) { s.GoingToClose = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorState open = state_;
    c.close(state_);
    TEffectsRefreshScheduler& scheduler = Scheduler();
    scheduler.StartEffectsNow();
    EXPECT_FALSE(state_.ThreadRunning);
    scheduler.ScheduleEffectsRefresh(kEffectsRefreshInterval);
    time_.Advance(100ms);
    EXPECT_FALSE(state_.ThreadRunning);
    scheduler.RunEffectsInline();
    EXPECT_FALSE(state_.ThreadRunning);
    dispatcher_->ProcessQueuedCalls();
    EXPECT_EQ(screen_.Calls(), 0);
    EXPECT_FALSE(scheduler.WaitingIndicator().Shown());
    EXPECT_FALSE(Contains(TakeEvents(), "show"));
    scheduler_.reset();
    state_ = open;
  }

  // The window starts closing while a run waits for the one in progress: it does nothing.
  TEffectsRefreshScheduler& scheduler = Scheduler();
  screen_.HoldNextApply();
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));
  SetControls(2);
  scheduler.StartEffectsNow();
  state_.GoingToClose = true;
  screen_.Release();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(AppliedBrightness(screen_), std::vector<int>{1});
}

TEST_F(PreviewScheduler, AFailedRunIsLoggedClearsTheFlagAndTheNextChangeRuns) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"the engine throws", [this] { screen_.FailApplyWith("engine broke"); }, "engine broke"},
      {"the prepared source vanished", [this] { screen_.FailPrepareWith("a.jpg: no such file"); },
       "a.jpg: no such file"},
      {"showing throws", [this] { fail_show_ = true; }, "no screen"},
  };
  int brightness = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEffectsRefreshScheduler& scheduler = Scheduler();
    TakeEvents();
    c.fail();
    SetControls(++brightness);
    scheduler.StartEffectsNow();
    ASSERT_TRUE(PumpUntilIdle());
    const Events events = TakeEvents();
    EXPECT_FALSE(Contains(events, "show"));
    EXPECT_EQ(events.back(), "indicator off");
    EXPECT_TRUE(Contains(Log(), std::string("Preview run failed: ") + c.logged));
    fail_show_ = false;

    SetControls(++brightness);
    scheduler.StartEffectsNow();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(MarkOf(shown_.back()), brightness);
  }
}

TEST_F(PreviewScheduler, ShowsThePictureTheViewAsksFor) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  // Brush painting keeps its own picture: the run computes but shows nothing.
  state_.RefreshOutputImage = false;
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 1", "undo timer", "histogram", "indicator off"}));

  // The clipped-pixel view shows the engine's marked picture.
  state_.RefreshOutputImage = true;
  state_.ShowBurnedMode = true;
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(MarkOf(shown_.back()), 200);
}

// The worker makes the result ready for the view and counts its histogram; the UI thread
// shows the very picture made ready and draws the histogram of it.
TEST_F(PreviewScheduler, TheWorkerPreparesTheShownPictureAndCountsItsHistogram) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  for (int brightness : {1, 2}) {
    SetControls(brightness);
    scheduler.StartEffectsNow();
    ASSERT_TRUE(PumpUntilIdle());
  }
  EXPECT_FALSE(prepared_on_ui_thread_);
  EXPECT_EQ(shown_from_prepared_, (std::vector<bool>{true, true}));
  ASSERT_EQ(histograms_.size(), 2u);
  EXPECT_EQ(histograms_.back(), ComputeHistogram(shown_.back()));
  EXPECT_NE(histograms_.front(), histograms_.back());

  // The marked picture is made on the UI thread when it is shown; the histogram stays the
  // result's.
  state_.ShowBurnedMode = true;
  SetControls(3);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(prepared_, nullptr);
  EXPECT_EQ(MarkOf(shown_.back()), 200);
  EXPECT_EQ(histograms_.back(), ComputeHistogram(screen_.BitmapWithEffects()));
}

TEST_F(PreviewScheduler, OneToOneRendersTheVisiblePartAndSkipsWhenNothingChanged) {
  Bitmap full(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) full.Row(y)[3 * x] = static_cast<std::uint8_t>(x + 7 * y);
  screen_.SetFull(full);
  state_.PhotoZoomedIn = true;
  visible_ = {Rect{0, 0, 9, 9}, Rect{5, 4, 24, 17}, 20, 14};
  controls_ = NeutralParams();
  // The whole-picture effects, written out: flashes, vignette, quatro, film, ghost, dirt,
  // deep sky and lens flare.
  using R = TLomoProcessorParamsV2;
  std::uint8_t R::* const wholePicture[] = {
      &R::ApplyVioletFlash, &R::ApplyRedFlash,  &R::ApplyOrangeFlash, &R::ApplyYellowFlash,
      &R::ApplyGreenFlash,  &R::ApplyBlueFlash, &R::ApplyVignette,    &R::ApplyQuatro,
      &R::ApplyFilm,        &R::ApplyGhost,     &R::ApplyScratchesDustDirt, &R::ApplyDeepSky,
      &R::ApplyLensFlare};
  for (auto field : wholePicture) controls_.*field = 1;
  controls_.ApplyContrast = 1;
  controls_.Brightness = 9;

  TEffectsRefreshScheduler& scheduler = Scheduler();
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  // The detail engine gets the visible part of the full-size picture, at the full size.
  ASSERT_EQ(detail_.Prepared().size(), 1u);
  const FakePreviewEngine::TPrepared prepared = detail_.Prepared()[0];
  EXPECT_TRUE(SamePixels(prepared.part, CropBitmapCopy(full, Rect{5, 4, 24, 17})));
  EXPECT_EQ(prepared.fullWidth, 40);
  EXPECT_EQ(prepared.fullHeight, 30);
  // ... and renders the record without the whole-picture effects.
  ASSERT_EQ(detail_.Applied().size(), 1u);
  EXPECT_EQ(detail_.Applied()[0], MakeDetailRecord(controls_));
  TLomoProcessorParamsV2 expected = controls_;
  for (auto field : wholePicture) expected.*field = 0;
  EXPECT_EQ(detail_.Applied()[0], expected);
  // The screen engine and the histogram are left alone; the record is not written back.
  EXPECT_EQ(screen_.Calls(), 0);
  EXPECT_EQ(TakeEvents(), (Events{"detail prepare part", "detail apply 9", "undo timer", "show part 9 in 20x14",
                                  "indicator off"}));
  EXPECT_EQ(state_.LomoProcessorParams, controls_);

  // The detail picture now covers the container: with nothing else changed, no engine work.
  visible_.visibleRect = visible_.placedVisibleRect;
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(TakeEvents(), (Events{"undo timer", "show part 9 in 20x14", "indicator off"}));

  // A changed brush mask renders again.
  detail_.SetBrushesChanged(true);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(detail_.Applied().size(), 2u);
}

TEST_F(PreviewScheduler, TheIndicatorShowsOnlyWhileARunLastsOverASecond) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  screen_.HoldNextApply();
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));
  time_.Advance(999ms);
  EXPECT_FALSE(scheduler.WaitingIndicator().Shown());
  time_.Advance(1ms);
  time_.Advance(4000ms);
  screen_.Release();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 1", "indicator 1", "indicator 2", "indicator 3",
                                  "indicator 4", "indicator 1", "undo timer", "show 1", "histogram",
                                  "indicator off"}));
  EXPECT_FALSE(scheduler.WaitingIndicator().Shown());
  EXPECT_FALSE(waiting_timer_.Enabled());

  // A quick run never shows it.
  SetControls(2);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  time_.Advance(5000ms);
  EXPECT_FALSE(Contains(TakeEvents(), "indicator 1"));
}

TEST_F(PreviewScheduler, InlineRunsHappenOnTheUiThreadOnlyWhileIdle) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  SetControls(1);
  scheduler.CopyControlsIntoRecord();
  scheduler.RunEffectsInline();  // no pumping: every step ran here
  EXPECT_FALSE(state_.ThreadRunning);
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 1", "undo timer", "show 1", "histogram", "indicator off"}));
  EXPECT_EQ(screen_.ApplyThreads().back(), std::this_thread::get_id());

  // While a run is in progress the engines are its: a refresh follows instead.
  screen_.HoldNextApply();
  SetControls(2);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));
  SetControls(3);
  scheduler.RunEffectsInline();
  EXPECT_TRUE(refresh_timer_.Enabled());
  EXPECT_EQ(refresh_timer_.Interval(), kEffectsRefreshSoonInterval);
  screen_.Release();
  ASSERT_TRUE(PumpUntilIdle());
  time_.Advance(1ms);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(AppliedBrightness(screen_), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(screen_.ApplyThreads().back(), std::this_thread::get_id());
}

TEST_F(PreviewScheduler, StoppingEndsTheRunInProgressAtItsNextStep) {
  TEffectsRefreshScheduler& scheduler = Scheduler();
  screen_.HoldNextApply([&] { return scheduler_->Stopping(); });
  SetControls(1);
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));
  SetControls(2);
  scheduler.StartEffectsNow();  // waits for the first: dropped
  scheduler.StopAndJoin();
  EXPECT_FALSE(state_.ThreadRunning);
  EXPECT_EQ(TakeEvents(), (Events{"prepare a.jpg", "apply 1", "indicator off"}));
  EXPECT_EQ(state_.LomoProcessorParams.QuatroOneShift, 0.0);

  // Nothing starts any more.
  scheduler.StartEffectsNow();
  EXPECT_FALSE(state_.ThreadRunning);
  EXPECT_EQ(screen_.Applied().size(), 1u);
}

TEST_F(PreviewScheduler, RendersARealPictureAndKeepsItWhenItsSourceVanishes) {
  testing_support::TempFolder folder;
  Bitmap picture(96, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) picture.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(2 * x + y);
  SaveBitmapAsJpeg(picture, folder / "a.jpg");
  TLomoProcessor screen, detail;
  screen.SetResultImageHeight(32);
  TLomoPreviewEngine screenEngine(screen), detailEngine(detail);
  TEffectsRefreshScheduler& scheduler = Scheduler(screenEngine, detailEngine);

  source_ = folder / "a.jpg";
  controls_ = NeutralParams();
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].Width(), 48);
  EXPECT_EQ(shown_[0].Height(), 32);

  // The prepared copy is gone: the failure is logged and the picture stays.
  source_ = folder / "b.jpg";
  controls_.ApplyBrightness = 1;
  controls_.Brightness = 30;
  scheduler.StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(Contains(Log(), "b.jpg"));
  EXPECT_TRUE(SamePixels(screen.BitmapWithEffects(), shown_[0]));
}

TEST_F(PreviewScheduler, TheUiTakesTheEnginesOnlyOnceTheRunHasEnded) {
  SetControls(1);
  screen_.HoldNextApply();
  Scheduler().StartEffectsNow();
  ASSERT_TRUE(PumpUntilHolding(screen_));

  // A run that does not end in time gives nothing, and leaves the run alone.
  testing_support::ManualClock clock;
  EXPECT_FALSE(Scheduler().TakeEngines(clock, 3, 10ms));
  EXPECT_TRUE(screen_.Holding());

  // The worker ends its run through the synchronised calls the wait serves.
  std::thread releaser([&] {
    std::this_thread::sleep_for(20ms);
    screen_.Release();
  });
  const std::optional<TEngineAccess> access = Scheduler().TakeEngines(SystemClock(), 500, 10ms);
  releaser.join();
  ASSERT_TRUE(access);
  EXPECT_FALSE(state_.ThreadRunning);
  EXPECT_EQ(AppliedBrightness(screen_), std::vector<int>{1});
  EXPECT_EQ(MarkOf(shown_.back()), 1);  // the run was shown before the UI had the engines
}

// Showing the run's picture can reach a command that takes the engines (a brush overlay the
// mouse leaves when a picture is shown under it): the run waits for that call, so the wait
// gives up at once instead of holding the window for all of it.
TEST_F(PreviewScheduler, AWaitInsideTheRunsOwnCallGivesUpAtOnce) {
  SetControls(1);
  testing_support::ManualClock clock;
  std::optional<bool> taken;
  on_show_ = [&] { taken = Scheduler().TakeEngines(clock, 1000, 10ms).has_value(); };
  Scheduler().StartEffectsNow();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_TRUE(taken);
  EXPECT_FALSE(*taken);
  EXPECT_EQ(clock.Sleeps(), 0);
  on_show_ = nullptr;
  EXPECT_TRUE(Scheduler().TakeEngines(clock, 1000, 10ms));  // after the run, at once
}

TEST(PreviewEngine, RemembersThePartOfItsLastApplication) {
  TLomoProcessor engine;
  engine.SetPartImageVisible(true);
  TLomoPreviewEngine adapter(engine);
  const Rect rect{10, 20, 25, 31};
  adapter.PrepairImage(Bitmap(16, 12), 300, 200, rect);
  EXPECT_EQ(engine.GetImageFullSize(), (TPoint{200, 300}));
  EXPECT_FALSE(adapter.CompareWithPriorCrop(rect));  // prepared, not yet applied
  adapter.ApplyEffects(NeutralParams());
  EXPECT_TRUE(adapter.CompareWithPriorCrop(rect));
  EXPECT_FALSE(adapter.CompareWithPriorCrop(Rect{11, 20, 26, 31}));
  adapter.PrepairImage(Bitmap(16, 12), 300, 200, rect);
  EXPECT_FALSE(adapter.CompareWithPriorCrop(rect));  // a preparation alone leaves an unprocessed picture
}

// Entering 1:1 asks the part engine to prepare again on the next run: an unchanged record and
// rectangle do not skip it (the picture behind may be another one of the same size), and
// that preparation takes the whole picture's tones median, as the fitted view shows it.
TEST(PreviewEngine, AskedToPrepareAgainItDoesSoWithTheWholePicturesMedian) {
  // Darker at the top: the part's own median is below the whole picture's.
  Bitmap picture(160, 120);
  for (int y = 0; y < 120; ++y) std::fill(picture.Row(y), picture.Row(y) + 3 * 160, static_cast<std::uint8_t>(2 * y));
  TLomoProcessor screen, detail;
  screen.PrepairImage(picture);
  screen.ApplyEffects(NeutralParams());
  detail.SetPartImageVisible(true);
  TLomoPreviewEngine part(detail, screen);
  const Rect rect{10, 20, 59, 49};
  part.PrepairImage(CropBitmapCopy(picture, rect), 120, 160, rect);
  part.ApplyEffects(NeutralParams());
  ASSERT_TRUE(part.CompareWithPriorCrop(rect));
  ASSERT_NE(detail.GetTonesMedian(), screen.GetTonesMedian());  // the part's own differs

  part.PrepareOnNextRun();
  EXPECT_FALSE(part.CompareWithPriorCrop(rect));
  part.PrepairImage(CropBitmapCopy(picture, rect), 120, 160, rect);
  EXPECT_EQ(detail.GetTonesMedian(), screen.GetTonesMedian());
  // Only the preparation it was asked for takes the median.
  detail.ForceTonesMedian(-1);
  part.PrepairImage(CropBitmapCopy(picture, rect), 120, 160, rect);
  EXPECT_NE(detail.GetTonesMedian(), screen.GetTonesMedian());
}

// A preparation outside the preview loop (the random effects command prepares the screen
// engine to draw its record) starts the working picture over: the record last applied must
// be applied again, else the loop would show the bare picture under it.
TEST(PreviewEngine, AFreshPreparationNeedsTheRecordAppliedAgain) {
  testing_support::TempFolder folder;
  SaveBitmapAsJpeg(Bitmap(48, 32), folder / "a.jpg");
  TLomoProcessorParamsV2 record = NeutralParams();
  record.ApplyBrightness = 1;
  record.Brightness = 60;
  TLomoProcessor engine;
  engine.SetResultImageHeight(32);
  TLomoPreviewEngine adapter(engine);
  adapter.PrepairImage(folder / "a.jpg");
  adapter.ApplyEffects(record);
  const Bitmap applied = engine.BitmapWithEffects();
  EXPECT_TRUE(adapter.CompareWithPriorParams(record));
  engine.PrepairImage(folder / "a.jpg");
  EXPECT_FALSE(adapter.CompareWithPriorParams(record));
  adapter.PrepairImage(folder / "a.jpg");
  adapter.ApplyEffects(record);
  EXPECT_EQ(engine.BitmapWithEffects(), applied);
}

// The 1:1 part shows the full-size render's own pixels there, grain included: it takes its
// place, the file's seed and the tone reference (the median and the brightest level, which
// the contrast and the brightness are measured against) from the engine of the whole
// picture, even where the part alone is darker. The effects of the whole picture are left
// out of both, also those drawn whatever their switches say (a flash by its strength, the
// sky filter by its range), else they would be drawn fitted to the part: a flash where the
// picture has none, the sky darkened from the part's top, channels shifted by a hundredth
// of the part's width.
TEST(PreviewEngine, APartShowsTheFullSizeRendersPixelsThere) {
  testing_support::TempFolder folder;
  Bitmap picture(160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      std::uint8_t* p = picture.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x + y), p[1] = 128, p[2] = static_cast<std::uint8_t>(200 - y);
    }
  SaveBitmapAsJpeg(picture, folder / "a.jpg");
  TLomoProcessorParamsV2 record = NeutralParams();
  record.ApplyNoise = 1;
  record.Noise = 180;
  record.ApplyGreenFlash = 1;
  record.GreenFlashParms = TFlashParams{3, 220};
  record.ApplyVignette = 1;
  record.VignetteStregth = -200;
  record.ApplyDeepSky = 1;
  record.DeepSkyRange = 60;
  record.ApplyBadPrint = 1;
  record.ApplyContrast = 1;
  record.Contrast = 60;
  record.ApplyBrightness = 1;
  record.Brightness = 90;
  TLomoProcessor full, detail;
  for (TLomoProcessor* engine : {&full, &detail})
    engine->SetEffectsFolder(std::filesystem::path(QUINTARO_BIN_DIR) / "effects");
  full.SetResultImageHeight(120);
  full.PrepairImage(folder / "a.jpg");
  full.ApplyEffects(MakeDetailRecord(record));
  detail.SetPartImageVisible(true);
  TLomoPreviewEngine part(detail, full);
  for (const Rect rect : {Rect{37, 21, 100, 68}, Rect{0, 0, 49, 29}}) {
    part.PrepareOnNextRun();  // as entering 1:1 does
    part.PrepairImage(CropBitmapCopy(full.FullBitmapBeforeEffects(), rect), 120, 160, rect);
    part.ApplyEffects(MakeDetailRecord(record));
    EXPECT_EQ(detail.BitmapWithEffects(), CropBitmapCopy(full.BitmapWithEffects(), rect));
  }
}

// Random looks as F5 draws them: the 1:1 part is the full-size render there, away from the
// part's edges (where filters see no pixels beyond the part).
TEST(PreviewEngine, APartOfARandomLookIsTheFullSizeRenderThere) {
  const std::filesystem::path picture = std::filesystem::path(QUINTARO_TESTDATA_DIR) / "kodim03.png";
  const Rect rect{300, 150, 559, 349};  // both ends included
  const int margin = 24;
  const Rect inner{margin, margin, rect.right - rect.left - margin, rect.bottom - rect.top - margin};
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    TLomoProcessor full, detail;
    for (TLomoProcessor* engine : {&full, &detail})
      engine->SetEffectsFolder(std::filesystem::path(QUINTARO_BIN_DIR) / "effects");
    full.SetResultImageHeight(512);
    full.PrepairImage(picture);
    const TLomoProcessorParamsV2 record = testing_support::RandomRecord(full, NeutralParams(), seed);
    full.ApplyEffects(MakeDetailRecord(record));
    detail.SetPartImageVisible(true);
    TLomoPreviewEngine part(detail, full);
    part.PrepareOnNextRun();
    part.PrepairImage(CropBitmapCopy(full.FullBitmapBeforeEffects(), rect), 512, 768, rect);
    part.ApplyEffects(MakeDetailRecord(record));
    const Rect there{rect.left + inner.left, rect.top + inner.top, rect.left + inner.right, rect.top + inner.bottom};
    EXPECT_EQ(CropBitmapCopy(detail.BitmapWithEffects(), inner), CropBitmapCopy(full.BitmapWithEffects(), there));
  }
}

}  // namespace
}  // namespace quintaro
