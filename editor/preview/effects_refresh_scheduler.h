#pragma once
// The preview refresh loop: every edit ends here. A change copies the controls into the
// working record and either starts a preview run at once or restarts the short refresh
// timer (20 or 1 ms), so a burst of changes starts one run; while a run is in progress the
// timer retries until it has ended. The runs happen on one long-lived worker thread: the
// screen engine renders the fitted view (or the detail engine the visible part in 1:1
// zoom), and the result, the undo timer and the histogram are handed to the UI thread
// through synchronised calls (the installed UI dispatcher). What the UI thread does is kept
// short: the worker makes the picture ready for the view before it hands it over, and counts
// the histogram after the picture was shown, in the run's last call. The same steps also run
// inline on the UI thread (the end of a navigator move, brush modes, crop).
//
// Every public member is called on the UI thread, which owns the editor state. The busy
// flag `ThreadRunning` is set when a run is requested and cleared when the last one ends;
// a request made during a run is never lost: one more run, with the newest record, follows.
// The workers run at the ordinary thread priority (raising it needs privileges on Linux);
// coalescing keeps the loop responsive instead.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "editor/session/editor_state.h"
#include "editor/preview/coalescing_thread.h"
#include "editor/preview/effects_pictures_ahead.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/preview_engine.h"
#include "editor/preview/preview_snapshot.h"
#include "editor/preview/preview_wait.h"
#include "editor/preview/ui_timer.h"
#include "editor/preview/waiting_indicator.h"
#include "platform/histogram.h"

namespace quintaro {

// The refresh intervals of the loop: an ordinary edit, and one whose effect should show at once.
inline constexpr std::chrono::milliseconds kEffectsRefreshInterval{20};
inline constexpr std::chrono::milliseconds kEffectsRefreshSoonInterval{1};

// What the loop needs of the rest of the window; each runs on the UI thread but
// PrepareScreenPicture. Steps left empty do nothing (the features that provide them arrive
// one by one).
struct TPreviewHooks {
  // The parameter panels: the controls into the state's working record.
  std::function<void()> ControlsToParams;
  // The file the screen engine prepares (the prepared copy, the screen copy or the working file).
  std::function<std::filesystem::path()> CurrentSourceFileName;
  // The 1:1 view's geometry.
  std::function<TVisiblePart()> VisiblePart;
  // The setting: sliders start a run only when their change is finished.
  std::function<bool()> NoEffectsWhileChanging;
  // Ends a pending edit in a slider's edit box.
  std::function<void()> FinishEditing;
  // Leaves the brush mode that is on, committing its mask.
  std::function<void()> EndBrushMode;
  // Starts the second-monitor worker (it does nothing unless its window shows).
  std::function<void()> StartSecondMonitor;
  // Restarts the one-second undo timer.
  std::function<void()> RestartUndoTimer;
  // The histogram of the screen engine's result, after its picture was shown.
  std::function<void(const Histogram& histogram)> RefreshHistogram;
  // On the worker (or inline), before ShowScreenPicture: the result the run is going to show,
  // to be made ready for the view there; nullptr when the run shows another picture.
  std::function<void(const Bitmap* picture)> PrepareScreenPicture;
  // Shows the fitted picture.
  std::function<void(const Bitmap& picture)> ShowScreenPicture;
  // Places the 1:1 detail picture at (0, 0) with the container's size and shows it.
  std::function<void(const Bitmap& picture, int containerWidth, int containerHeight)> ShowDetailedPartPicture;
  TWaitingIndicator::TView WaitingIndicator;
};

// The screen and the 1:1 detail engine.
struct TPreviewEngines {
  TPreviewEngine& screen;
  TPreviewEngine& detail;
};

class TEffectsRefreshScheduler {
 public:
  // The timers are the loop's own (their handlers are set here); the worker thread starts now.
  TEffectsRefreshScheduler(TEditorState& state, TPreviewEngines engines, TPreviewHooks hooks,
                           TUiTimer& refreshTimer, TUiTimer& waitingTimer);
  // Stops and joins the worker.
  ~TEffectsRefreshScheduler();

  // --- the ways an edit starts a run ---

  // Restarts the refresh timer with `interval` (its run follows when it fires and no run is
  // in progress), copies the controls into the record and the record into the undo candidate;
  // the effects pictures the record draws are decoded meanwhile.
  void ScheduleEffectsRefresh(std::chrono::milliseconds interval);
  // The controls into the record and the undo candidate; a run at once.
  void StartEffectsNow();
  // ScheduleEffectsRefresh at 1 ms.
  void ScheduleEffectsRefreshSoon();
  // A zoom click takes over: the pending refresh is dropped.
  void StopEffectsRefreshTimer();

  // --- what the controls call ---

  // A parameter slider moved (its OnChange): `updateEditBox` (the panels' step, may be empty)
  // writes the value into the slider's edit box; the brush mode ends; unless the controls are
  // being filled or the setting NoEffectsWhileChanging is on, a run follows (soon when one
  // is in progress, else at once); the second monitor is started.
  void gbr_Change(const std::function<void()>& updateEditBox = {});
  // A slider's change finished (mouse released), a check box or switch clicked: as above,
  // after ending an edit-box edit, and whatever NoEffectsWhileChanging says.
  void gbr_DetailedChange();
  // A slider change that is finished as it happens (a typed value, a wheel step, the end of
  // a key adjust), after its gbr_Change: the run that NoEffectsWhileChanging held back.
  void SliderChangeFinished();
  // A slider reset by a double click: a run (soon or at once) and the second monitor.
  void SliderResetByDoubleClick();
  // A curve point dragged: a run (soon or at once).
  void CurvePointDrag();

  // --- inline runs and the parts other workers share ---

  // Runs the worker's steps here on the UI thread, their synchronised calls inline, with the
  // record as the undo candidate; while a run is in progress a 1 ms refresh is scheduled instead.
  void RunEffectsInline();
  // The controls into the working record (a new version of it when they changed it).
  void CopyControlsIntoRecord();

  // --- state ---

  bool ThreadRunning() const { return state_.ThreadRunning; }
  // The UI thread's one way to the screen and detail engines: waits for the run in progress
  // (see TakeEngines); nothing when it has not ended in time.
  std::optional<TEngineAccess> TakeEngines(Clock& clock, int steps = kUiEngineWait.steps,
                                           std::chrono::milliseconds step = kUiEngineWait.step);
  TUiTimer& RefreshTimer() { return refresh_timer_; }
  const TWaitingIndicator& WaitingIndicator() const { return indicator_; }
  // Ends the worker (the run in progress stops at its next step, a waiting one is dropped);
  // requests do nothing after. The flag is clear once it returns.
  void StopAndJoin();
  // The worker is being stopped.
  bool Stopping() const { return worker_->Stopping(); }

 private:
  void RefreshTimerFired();
  // Asks the worker for a run when the gates are open.
  void RequestRun();
  bool GatesOpen() const;
  void StartOrScheduleSoon();
  void StartSecondMonitor();

  // The worker's steps; on the worker thread or inline.
  void ExecuteRun();
  // Synchronised steps (UI thread).
  std::optional<TPreviewSnapshot> BeginRun();
  void StoreAppliedRecord(const TLomoProcessorParamsV2& applied, std::uint64_t generation);
  void ShowScreenResult();
  // The picture ShowScreenResult will show, as the snapshot sees the view (worker).
  const Bitmap* ScreenPictureToShow(const TPreviewSnapshot& snapshot);
  void ShowDetailedPartResult(const TPreviewSnapshot& snapshot);
  void EndRun();
  // The computing steps (worker).
  std::optional<TLomoProcessorParamsV2> ApplyEffectsToScreenImage(const TPreviewSnapshot& snapshot);
  void ApplyEffectsToDetailedPart(const TPreviewSnapshot& snapshot);

  TEditorState& state_;
  TPreviewEngines engines_;
  TPreviewHooks hooks_;
  TUiTimer& refresh_timer_;
  TWaitingIndicator indicator_;
  std::uint64_t generation_ = 0;
  TEffectsPicturesAhead pictures_ahead_;
  std::unique_ptr<TCoalescingThread> worker_;  // last: its thread uses everything above
};

}  // namespace quintaro
