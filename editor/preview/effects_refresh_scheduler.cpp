#include "editor/preview/effects_refresh_scheduler.h"

#include "platform/call_if_set.h"

#include <exception>
#include <string>

#include "editor/preview/detail_record.h"
#include "engine/geometry/crop.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace {

// Thrown between the steps of a run once the worker is being stopped.
struct TRunStopped {};

void LogRunFailure(const char* what) { LogLine(std::string("Preview run failed: ") + what); }

// A synchronised call that must happen whatever went before (the indicator, the flag).
void FinalUiCall(const std::function<void()>& call) {
  try {
    Dispatcher().RunOnUiThread(call);
  } catch (const std::exception& error) {
    LogRunFailure(error.what());
  } catch (...) {
    LogRunFailure("unknown failure");
  }
}

}  // namespace

TEffectsRefreshScheduler::TEffectsRefreshScheduler(TEditorState& state, TPreviewEngines engines, TPreviewHooks hooks,
                                                   TUiTimer& refreshTimer, TUiTimer& waitingTimer)
    : state_(state),
      engines_(engines),
      hooks_(std::move(hooks)),
      refresh_timer_(refreshTimer),
      indicator_(waitingTimer, hooks_.WaitingIndicator),
      pictures_ahead_(engines_.screen.EffectsFolder()),
      worker_(std::make_unique<TCoalescingThread>("Preview", [this] { ExecuteRun(); })) {
  refresh_timer_.SetInterval(kEffectsRefreshInterval);
  refresh_timer_.SetOnTimer([this] { RefreshTimerFired(); });
}

TEffectsRefreshScheduler::~TEffectsRefreshScheduler() {
  StopAndJoin();
  refresh_timer_.SetOnTimer({});
}

void TEffectsRefreshScheduler::StopAndJoin() {
  refresh_timer_.Stop();
  worker_->StopAndJoin();
  state_.ThreadRunning = false;
}

// --- starting runs ------------------------------------------------------------------------

void TEffectsRefreshScheduler::CopyControlsIntoRecord() {
  const TLomoProcessorParamsV2 before = state_.LomoProcessorParams;
  CallIfSet(hooks_.ControlsToParams);
  if (!(state_.LomoProcessorParams == before)) ++generation_;
}

void TEffectsRefreshScheduler::ScheduleEffectsRefresh(std::chrono::milliseconds interval) {
  refresh_timer_.SetInterval(interval);
  refresh_timer_.Stop();
  refresh_timer_.Start();
  CopyControlsIntoRecord();
  state_.ParamsToSaveToUndoHistory = state_.LomoProcessorParams;
  pictures_ahead_.Request(state_.LomoProcessorParams);
}

void TEffectsRefreshScheduler::StartEffectsNow() {
  CopyControlsIntoRecord();
  state_.ParamsToSaveToUndoHistory = state_.LomoProcessorParams;
  RequestRun();
}

void TEffectsRefreshScheduler::ScheduleEffectsRefreshSoon() { ScheduleEffectsRefresh(kEffectsRefreshSoonInterval); }

void TEffectsRefreshScheduler::StopEffectsRefreshTimer() { refresh_timer_.Stop(); }

void TEffectsRefreshScheduler::RefreshTimerFired() {
  refresh_timer_.Stop();
  if (state_.ThreadRunning) {
    refresh_timer_.Start();  // try again when the run in progress may have ended
    return;
  }
  RequestRun();
}

bool TEffectsRefreshScheduler::GatesOpen() const {
  return state_.CanStartEffects && state_.PictureLoaded() && !state_.GoingToClose;
}

void TEffectsRefreshScheduler::RequestRun() {
  if (!GatesOpen() || Stopping()) return;
  // Busy from the request on: a load or another start never sees "idle" while a run begins.
  state_.ThreadRunning = true;
  worker_->Request();
}

void TEffectsRefreshScheduler::StartOrScheduleSoon() {
  if (state_.ThreadRunning)
    ScheduleEffectsRefreshSoon();
  else
    StartEffectsNow();
}

std::optional<TEngineAccess> TEffectsRefreshScheduler::TakeEngines(Clock& clock, int steps,
                                                                  std::chrono::milliseconds step) {
  return quintaro::TakeEngines({engines_.screen.Identity(), engines_.detail.Identity()},
                               [this] { return state_.ThreadRunning; }, clock, steps, step);
}

void TEffectsRefreshScheduler::StartSecondMonitor() { CallIfSet(hooks_.StartSecondMonitor); }

// --- what the controls call ---------------------------------------------------------------

void TEffectsRefreshScheduler::gbr_Change(const std::function<void()>& updateEditBox) {
  CallIfSet(updateEditBox);
  CallIfSet(hooks_.EndBrushMode);
  const bool whileChanging = hooks_.NoEffectsWhileChanging && hooks_.NoEffectsWhileChanging();
  if (!state_.bControlPanelBeingUpdated && !whileChanging) StartOrScheduleSoon();
  StartSecondMonitor();
}

void TEffectsRefreshScheduler::gbr_DetailedChange() {
  CallIfSet(hooks_.FinishEditing);
  CallIfSet(hooks_.EndBrushMode);
  if (!state_.bControlPanelBeingUpdated) StartOrScheduleSoon();
  StartSecondMonitor();
}

void TEffectsRefreshScheduler::SliderChangeFinished() {
  const bool heldBack = hooks_.NoEffectsWhileChanging && hooks_.NoEffectsWhileChanging();
  if (heldBack && !state_.bControlPanelBeingUpdated) StartOrScheduleSoon();
}

void TEffectsRefreshScheduler::SliderResetByDoubleClick() {
  StartOrScheduleSoon();
  StartSecondMonitor();
}

void TEffectsRefreshScheduler::CurvePointDrag() { StartOrScheduleSoon(); }

void TEffectsRefreshScheduler::RunEffectsInline() {
  if (state_.ThreadRunning) {
    // The engines belong to the run in progress.
    ScheduleEffectsRefresh(kEffectsRefreshSoonInterval);
    return;
  }
  // The run restarts the undo timer: the record it shows is the one the history keeps.
  state_.ParamsToSaveToUndoHistory = state_.LomoProcessorParams;
  ExecuteRun();
}

// --- one run --------------------------------------------------------------------------------

// The UI steps that follow one another without work of the worker between them share one
// synchronised call: the order and what each step sees stay the same, with fewer hand-overs.
// The histogram is counted once the picture is on its way to the screen and is drawn in the
// run's last call, so neither its counting nor its paint comes before the picture's.
void TEffectsRefreshScheduler::ExecuteRun() {
  const auto ui = [this](const std::function<void()>& call) {
    if (Stopping()) throw TRunStopped{};
    Dispatcher().RunOnUiThread(call);
  };
  std::optional<Histogram> histogram;
  try {
    std::optional<TPreviewSnapshot> snapshot;
    ui([&] { snapshot = BeginRun(); });
    if (snapshot) {
      if (snapshot->zoomedIn) {
        ApplyEffectsToDetailedPart(*snapshot);
        ui([&] {
          CallIfSet(hooks_.RestartUndoTimer);
          ShowDetailedPartResult(*snapshot);
        });
      } else {
        const std::optional<TLomoProcessorParamsV2> applied = ApplyEffectsToScreenImage(*snapshot);
        CallIfSet(hooks_.PrepareScreenPicture, ScreenPictureToShow(*snapshot));
        ui([&] {
          if (applied) StoreAppliedRecord(*applied, snapshot->generation);
          CallIfSet(hooks_.RestartUndoTimer);
          ShowScreenResult();
        });
        if (Stopping()) throw TRunStopped{};
        // The engine is still the run's: the UI thread reads it only between runs.
        histogram = ComputeHistogram(engines_.screen.BitmapWithEffects());
        // A quick first preview is followed by the picture from the whole source.
        if (engines_.screen.FullSizePending()) worker_->Request();
      }
    }
  } catch (const TRunStopped&) {
  } catch (const std::exception& error) {
    LogRunFailure(error.what());
  } catch (...) {
    LogRunFailure("unknown failure");
  }
  // The indicator goes and the flag clears on every path.
  FinalUiCall([&] {
    try {
      if (histogram && !Stopping()) {
        try {
          CallIfSet(hooks_.RefreshHistogram, *histogram);
        } catch (const std::exception& error) {
          LogRunFailure(error.what());
        }
      }
      indicator_.HideWaitingAnimation();
    } catch (...) {
      EndRun();
      throw;
    }
    EndRun();
  });
}

std::optional<TPreviewSnapshot> TEffectsRefreshScheduler::BeginRun() {
  state_.ThreadRunning = true;
  if (!GatesOpen()) return std::nullopt;
  indicator_.ShowWaitingAnimation();
  TPreviewSnapshot snapshot;
  snapshot.record = state_.LomoProcessorParams;
  snapshot.generation = generation_;
  snapshot.zoomedIn = state_.PhotoZoomedIn;
  snapshot.refreshOutputImage = state_.RefreshOutputImage;
  snapshot.showBurnedMode = state_.ShowBurnedMode;
  if (snapshot.zoomedIn) {
    snapshot.detailRecord = MakeDetailRecord(snapshot.record);
    if (hooks_.VisiblePart) snapshot.visiblePart = hooks_.VisiblePart();
  } else if (hooks_.CurrentSourceFileName) {
    snapshot.sourceFile = hooks_.CurrentSourceFileName();
  }
  return snapshot;
}

void TEffectsRefreshScheduler::StoreAppliedRecord(const TLomoProcessorParamsV2& applied, std::uint64_t generation) {
  // A record the controls changed meanwhile is newer than the one this run applied.
  if (generation == generation_) state_.LomoProcessorParams = applied;
}

void TEffectsRefreshScheduler::ShowScreenResult() {
  if (!state_.RefreshOutputImage) return;  // brush painting shows its own picture
  const Bitmap& picture = state_.ShowBurnedMode ? engines_.screen.BitmapWithBlackAndWhitePixelsMarked()
                                                : engines_.screen.BitmapWithEffects();
  if (!picture.Empty()) CallIfSet(hooks_.ShowScreenPicture, picture);
}

const Bitmap* TEffectsRefreshScheduler::ScreenPictureToShow(const TPreviewSnapshot& snapshot) {
  // The marked picture is made when it is asked for: the UI thread asks for it itself.
  if (!snapshot.refreshOutputImage || snapshot.showBurnedMode) return nullptr;
  const Bitmap& picture = engines_.screen.BitmapWithEffects();
  return picture.Empty() ? nullptr : &picture;
}

void TEffectsRefreshScheduler::ShowDetailedPartResult(const TPreviewSnapshot& snapshot) {
  if (!state_.RefreshOutputImage) return;
  const Bitmap& picture = engines_.detail.BitmapWithEffects();
  if (picture.Empty()) return;
  CallIfSet(hooks_.ShowDetailedPartPicture, picture, snapshot.visiblePart.containerWidth,
           snapshot.visiblePart.containerHeight);
}

void TEffectsRefreshScheduler::EndRun() {
  // A request made during the run is the run that follows: still busy.
  state_.ThreadRunning = worker_->Pending();
}

std::optional<TLomoProcessorParamsV2> TEffectsRefreshScheduler::ApplyEffectsToScreenImage(
    const TPreviewSnapshot& snapshot) {
  TPreviewEngine& screen = engines_.screen;
  const TEngineRunHold hold(screen.Identity());
  if (screen.CompareWithPriorParams(snapshot.record) && !screen.GeneralCropChanged() && !screen.BrushesChanged())
    return std::nullopt;
  screen.PrepairImage(snapshot.sourceFile);
  if (Stopping()) throw TRunStopped{};
  return screen.ApplyEffects(snapshot.record);
}

void TEffectsRefreshScheduler::ApplyEffectsToDetailedPart(const TPreviewSnapshot& snapshot) {
  TPreviewEngine& detail = engines_.detail;
  // The detail part is cut from the screen engine's picture: the run holds both.
  const TEngineRunHold holdScreen(engines_.screen.Identity());
  const TEngineRunHold holdDetail(detail.Identity());
  const TVisiblePart& part = snapshot.visiblePart;
  if (detail.CompareWithPriorParams(snapshot.detailRecord) && detail.CompareWithPriorCrop(part.visibleRect) &&
      !detail.BrushesChanged())
    return;
  const TPoint full = engines_.screen.GetImageFullSize();
  {
    const Bitmap crop = CropBitmapCopy(engines_.screen.FullBitmapBeforeEffects(), part.placedVisibleRect);
    detail.PrepairImage(crop, full.Y, full.X, part.placedVisibleRect);
  }
  if (Stopping()) throw TRunStopped{};
  detail.ApplyEffects(snapshot.detailRecord);
}

}  // namespace quintaro
