/*
 * Renders the second monitor's picture on a coalescing worker thread. Start only requests a run;
 * ExecuteRun then has BeginRun take a snapshot on the UI thread, does the engine work on the
 * worker and goes back to the UI thread to show the engine's picture. The engine work reads the
 * snapshot, not state_, so changes made meanwhile do not reach it.
 */
#include "editor/preview/second_monitor_worker.h"

#include <exception>

#include "editor/preview/engine_guard.h"

#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace {

// Thrown on the worker to leave a run from nested calls once a stop is asked for; ExecuteRun
// swallows it, since it is not a failure.
struct TRunStopped {};

}  // namespace

TSecondMonitorAction ChooseSecondMonitorAction(const TSecondMonitorSettings& settings, bool zoomedIn) {
  switch (settings.mode) {
    case TSecondMonitorMode::smmOff: return TSecondMonitorAction::smaNothing;
    case TSecondMonitorMode::smmShowCurrentEffect: return TSecondMonitorAction::smaCurrentEffect;
    case TSecondMonitorMode::smmShowPriorEffect:
    case TSecondMonitorMode::smmShowOryginal: break;
  }
  if (zoomedIn && settings.currentEffectWhenInOneToOneMode) return TSecondMonitorAction::smaCurrentEffect;
  return settings.mode == TSecondMonitorMode::smmShowPriorEffect ? TSecondMonitorAction::smaPriorEffect
                                                                 : TSecondMonitorAction::smaOriginal;
}

TSecondMonitorWorker::TSecondMonitorWorker(TEditorState& state, TPreviewEngine& engine, TSecondMonitorHooks hooks)
    : state_(state),
      engine_(engine),
      hooks_(std::move(hooks)),
      worker_(std::make_unique<TCoalescingThread>("Second monitor", [this] { ExecuteRun(); })) {}

TSecondMonitorWorker::~TSecondMonitorWorker() { worker_->StopAndJoin(); }

bool TSecondMonitorWorker::GatesOpen() const {
  return state_.CanStartEffects && state_.PictureLoaded() && hooks_.FormVisible && hooks_.FormVisible();
}

void TSecondMonitorWorker::Start() {
  if (GatesOpen()) worker_->Request();
}

void TSecondMonitorWorker::ExecuteRun() {
  const auto ui = [this](const std::function<void()>& call) {
    if (worker_->Stopping()) throw TRunStopped{};
    Dispatcher().RunOnUiThread(call);
  };
  try {
    std::optional<TSnapshot> snapshot;
    ui([&] { snapshot = BeginRun(); });
    if (!snapshot) return;
    switch (snapshot->action) {
      case TSecondMonitorAction::smaCurrentEffect:
        ApplyEffectsForSecondMonitor(*snapshot);
        ui([this] { ShowSecondMonitorResult(); });
        break;
      case TSecondMonitorAction::smaPriorEffect:
        // The engine still holds the previous run's picture, which must be shown before the next
        // step renders over it.
        ui([this] { ShowSecondMonitorResult(); });
        ApplyEffectsForSecondMonitor(*snapshot);  // shown at the next start
        break;
      case TSecondMonitorAction::smaOriginal:
        PrepareSecondMonitorOriginal(*snapshot);
        ui([this] { ShowSecondMonitorResult(); });
        break;
      case TSecondMonitorAction::smaNothing: break;
    }
  } catch (const TRunStopped&) {
  } catch (const std::exception& error) {
    const std::string message = error.what();
    LogLine("Second monitor: " + message);
    // An exception from showing the message must not leave the run either, so it ends as a log
    // line.
    try {
      Dispatcher().RunOnUiThread([&] {
        if (hooks_.ShowError) hooks_.ShowError(message);
      });
    } catch (...) {
      LogLine("Second monitor: the failure could not be shown");
    }
  }
}

std::optional<TSecondMonitorWorker::TSnapshot> TSecondMonitorWorker::BeginRun() {
  // Start tested the gates when the run was requested; the window may have closed by the time the
  // run begins.
  if (!GatesOpen()) return std::nullopt;
  // This must come before the record is copied, or the snapshot would miss what the controls hold
  // now.
  if (hooks_.ControlsToParams) hooks_.ControlsToParams();
  TSnapshot snapshot;
  snapshot.record = state_.LomoProcessorParams;
  if (hooks_.CurrentSourceFileName) snapshot.sourceFile = hooks_.CurrentSourceFileName();
  // Without a Settings hook the defaults apply: the prior effect, or the current effect in 1:1
  // zoom.
  const TSecondMonitorSettings settings = hooks_.Settings ? hooks_.Settings() : TSecondMonitorSettings{};
  snapshot.action = ChooseSecondMonitorAction(settings, state_.PhotoZoomedIn);
  return snapshot;
}

void TSecondMonitorWorker::ShowSecondMonitorResult() {
  const Bitmap& picture = engine_.BitmapWithEffects();
  if (!picture.Empty() && hooks_.ShowPicture) hooks_.ShowPicture(picture);
}

void TSecondMonitorWorker::ApplyEffectsForSecondMonitor(const TSnapshot& snapshot) {
  // The hold covers only the engine work and ends with this function, so it is gone when
  // ShowSecondMonitorResult reads the engine on the UI thread.
  const TEngineRunHold hold(engine_.Identity());
  if (engine_.CompareWithPriorParams(snapshot.record)) return;
  engine_.PrepairImage(snapshot.sourceFile);
  // A stop that arrived during the preparation skips the effects.
  if (worker_->Stopping()) throw TRunStopped{};
  engine_.ApplyEffects(snapshot.record);
}

void TSecondMonitorWorker::PrepareSecondMonitorOriginal(const TSnapshot& snapshot) {
  const TEngineRunHold hold(engine_.Identity());
  if (engine_.CompareWithPriorParams(snapshot.record)) return;
  // No ApplyEffects follows, so the freshly prepared working picture stays unprocessed.
  engine_.PrepairImage(snapshot.sourceFile);
}

}  // namespace quintaro
