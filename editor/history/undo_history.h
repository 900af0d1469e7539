#pragma once
// The undo history of the picture being edited: every edit state as a whole parameter
// record. An entry is pushed one second after the preview's last computation (the timer is
// restarted by each one), so a drag makes one entry. Undo and redo move the position and
// pour the record there into the controls; the history is saved beside the picture after
// every push and every step.
//
// Entry 0 is never restored: a picture without a saved history starts as [zero, initial]
// at position 1. An edit still waiting for its push is flushed into the history before
// another picture takes its place and before the window closes, so neither loses it nor
// hands it to the wrong picture. Touched on the UI thread only.

#include <functional>
#include <vector>

#include "editor/session/editor_state.h"
#include "editor/preview/ui_timer.h"
#include "engine/params_record.h"
#include "services/sidecars/edit_history.h"

namespace quintaro {

inline constexpr std::chrono::milliseconds kUndoPushDelay{1000};

// What the history calls on the window; steps left empty do nothing.
struct TUndoHooks {
  // A template is shown as a live preview: nothing is pushed meanwhile.
  std::function<bool()> DoingPreview;
  // Writes the entries 0..position beside the picture (its failures are logged there).
  std::function<void(const TEditHistory& history)> SaveHistory;
  // After an undo or redo step the working record and the candidate entry are the restored
  // record: the template list's record to return to becomes it too, the controls show it
  // and the preview refreshes in 20 ms.
  std::function<void(const TLomoProcessorParamsV2& record)> ShowRestoredRecord;
  // After the timer's check: the second-monitor worker starts when its window is visible.
  std::function<void()> AfterPushCheck;
};

class TUndoHistory {
 public:
  // `editor` lends the picture, the working record and the candidate entry; `timer` is the
  // one-second push timer (the history sets its interval and handler).
  TUndoHistory(TEditorState& editor, TUiTimer& timer, TUndoHooks hooks);

  // A picture without a saved history: [zero] then `initial` pushed (and saved).
  void StartNew(const TLomoProcessorParamsV2& initial);
  // A history read from beside the picture: the position at its last entry. Not saved.
  void Assign(std::vector<TLomoProcessorParamsV2> records);

  // Pushes `record` above the position, dropping the redo tail, and saves; nothing when it
  // equals the current entry byte for byte.
  void PushToUndoHistory(const TLomoProcessorParamsV2& record);
  // Starts the one-second wait for the push again.
  void RestartUndoTimer();
  // The timer's handler: pushes the candidate entry when a picture is loaded, it differs
  // from the current entry and no template is previewed; then AfterPushCheck.
  void tmrSavingParamsToUndoHistoryTimer();
  // Before another picture loads or the window closes: a push still waiting is done now
  // (the timer stops).
  void FlushPendingPush();

  // Back one entry, never below entry 1; false when nothing changed.
  bool UndoStep();
  // Forward one entry while a redo tail exists; false when nothing changed.
  bool RedoStep();

  const std::vector<TLomoProcessorParamsV2>& Entries() const { return history_.records; }
  int Position() const { return history_.position; }
  // The history as it is saved: the entries with the position.
  const TEditHistory& History() const { return history_; }

 private:
  void PushCandidateWhenChanged();
  void RestoreCurrentEntry();
  bool DiffersFromCurrent(const TLomoProcessorParamsV2& record) const;
  void Save() const;

  TEditorState& editor_;
  TUiTimer& timer_;
  TUndoHooks hooks_;
  TEditHistory history_{{}, 0};
};

}  // namespace quintaro
