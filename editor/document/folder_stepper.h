#pragma once
// Stepping through the folder with Ctrl+Right and Ctrl+Left: each step moves along the
// folder list and shows a cheap preview of the new picture at once; the real opening
// follows only once Ctrl is released, so holding Ctrl and tapping an arrow flips through
// the folder without waiting for openings. Ctrl's state comes from the window's own key
// events; losing the focus counts as a release.
//
// Steps that come faster than previews decode (a held key) only move along the list:
// one preview is queued at a time and shows the newest file when it runs.

#include <chrono>
#include <filesystem>
#include <functional>

#include "editor/document/quick_preview.h"
#include "editor/preview/ui_timer.h"
#include "services/files/files_in_a_folder_list.h"

namespace quintaro {

// The wait after a step before the release of Ctrl is looked for.
inline constexpr std::chrono::milliseconds kLoadNextDelay{10};

struct TFolderStepperPorts {
  // The preview worker runs, the masks panel shows or a preview refresh is waiting.
  std::function<bool()> StepBlocked;
  // Calls ShowQueuedPreview soon, on the UI thread, after the events already waiting.
  std::function<void()> QueuePreview;
  // Shows the quick preview; throws when the picture cannot be read.
  std::function<void(const TQuickPreviewChoice& choice)> ShowQuickPreview;
  // Opens the picture (it may be read in the background).
  std::function<void(const std::filesystem::path& file)> LoadFile;
  // Opens the picture before returning, for a command that acts on it next; LoadFile when
  // not set.
  std::function<void(const std::filesystem::path& file)> LoadFileNow;
};

class TFolderStepper {
 public:
  // `loadDelay` is tmrLoadNextDelay (its handler and interval are set here).
  TFolderStepper(TFilesInAFolderList& list, TUiTimer& loadDelay, TFolderStepperPorts ports);

  void actNextFileFromTheFolder() { Step(true); }
  void actPriorFileFormTheFolder() { Step(false); }
  void ShowQueuedPreview();
  void CtrlDown() { ctrl_down_ = true; }
  void CtrlUp() { ctrl_down_ = false; }
  void FocusLost() { ctrl_down_ = false; }

  // An opening is waiting for the release of Ctrl.
  bool LoadPending() const { return load_delay_.Enabled(); }
  // A command while Ctrl is still held after a step acts on the picture shown, the stepped
  // one: its opening waiting for the release comes now.
  void OpenWaitingStep();

 private:
  void Step(bool next);
  void LoadDelayTick() { LoadWaitingStep(false); }
  void LoadWaitingStep(bool now);

  TFilesInAFolderList& list_;
  TUiTimer& load_delay_;
  TFolderStepperPorts ports_;
  bool ctrl_down_ = false;
  bool preview_queued_ = false;
  bool preview_failed_ = false;
};

}  // namespace quintaro
