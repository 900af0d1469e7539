#pragma once
// The second-monitor worker: while the second-monitor window shows, each slider change and
// the undo timer (a second after each preview run) start it. It renders the second-monitor
// engine on its own long-lived thread and shows the result through a synchronised call.
// What it shows depends on the setting SecondMonitorMode: the current effect, the prior
// effect (the picture of the previous run is shown first, the new one is computed for the
// next start), or the unprocessed original; in 1:1 zoom the setting
// SecondMonitorCurrentEffectWhenInOneToOneMode asks for the current effect.
//
// Start, Alive and StopAndJoin are called on the UI thread. A start during a run is the one
// run that follows it.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/session/editor_state.h"
#include "editor/preview/coalescing_thread.h"
#include "editor/preview/preview_engine.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

struct TSecondMonitorSettings {
  TSecondMonitorMode mode = TSecondMonitorMode::smmShowPriorEffect;
  bool currentEffectWhenInOneToOneMode = true;
};

enum class TSecondMonitorAction { smaNothing, smaCurrentEffect, smaPriorEffect, smaOriginal };

// Off shows nothing, whatever the zoom; in 1:1 zoom the setting can ask for the current effect.
TSecondMonitorAction ChooseSecondMonitorAction(const TSecondMonitorSettings& settings, bool zoomedIn);

// What the worker needs of the window; each runs on the UI thread.
struct TSecondMonitorHooks {
  // The controls into the state's working record (the refresh loop's copy).
  std::function<void()> ControlsToParams;
  std::function<std::filesystem::path()> CurrentSourceFileName;
  // The second-monitor window exists and shows.
  std::function<bool()> FormVisible;
  std::function<TSecondMonitorSettings()> Settings;
  // Puts the picture into the second-monitor window and repaints it.
  std::function<void(const Bitmap& picture)> ShowPicture;
  // A run failed: its message, shown to the user.
  std::function<void(const std::string& message)> ShowError;
};

class TSecondMonitorWorker {
 public:
  TSecondMonitorWorker(TEditorState& state, TPreviewEngine& engine, TSecondMonitorHooks hooks);
  ~TSecondMonitorWorker();

  // A run, when effects may start, a picture is loaded and the window shows.
  void Start();
  // A run is in progress or waits.
  bool Alive() const { return worker_->Busy(); }
  void StopAndJoin() { worker_->StopAndJoin(); }

 private:
  struct TSnapshot {
    TLomoProcessorParamsV2 record{};
    std::filesystem::path sourceFile;
    TSecondMonitorAction action = TSecondMonitorAction::smaNothing;
  };

  bool GatesOpen() const;
  void ExecuteRun();
  std::optional<TSnapshot> BeginRun();  // UI thread
  void ShowSecondMonitorResult();       // UI thread
  void ApplyEffectsForSecondMonitor(const TSnapshot& snapshot);
  void PrepareSecondMonitorOriginal(const TSnapshot& snapshot);

  TEditorState& state_;
  TPreviewEngine& engine_;
  TSecondMonitorHooks hooks_;
  std::unique_ptr<TCoalescingThread> worker_;  // last: its thread uses everything above
};

}  // namespace quintaro
