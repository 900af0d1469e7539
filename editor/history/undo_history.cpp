/*
 * Keeps the edit states in one list with a position in it, and hands it to the save hook after
 * each push or step. RestartUndoTimer puts the push off; when the timer fires or the wait is
 * flushed, the candidate entry is compared with the entry at the position and pushed only if its
 * bytes differ. Undo and redo copy the entry at the new position into the shared editor state.
 */
#include "editor/history/undo_history.h"

#include <cstring>
#include <utility>

namespace quintaro {

namespace {

bool SameBytes(const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b) {
  return std::memcmp(&a, &b, sizeof(TLomoProcessorParamsV2)) == 0;
}

}  // namespace

TUndoHistory::TUndoHistory(TEditorState& editor, TUiTimer& timer, TUndoHooks hooks)
    : editor_(editor), timer_(timer), hooks_(std::move(hooks)) {
  timer_.Stop();
  timer_.SetInterval(kUndoPushDelay);
  timer_.SetOnTimer([this] { tmrSavingParamsToUndoHistoryTimer(); });
}

void TUndoHistory::StartNew(const TLomoProcessorParamsV2& initial) {
  timer_.Stop();
  history_.records.clear();
  history_.position = 0;
  // On an empty list the push skips the comparison, raises the position from 0 to 1 and resizes to
  // two entries, so entry 0 is the zeroed one.
  PushToUndoHistory(initial);
}

void TUndoHistory::Assign(std::vector<TLomoProcessorParamsV2> records) {
  timer_.Stop();
  history_.position = records.empty() ? 0 : static_cast<int>(records.size()) - 1;
  history_.records = std::move(records);
}

bool TUndoHistory::DiffersFromCurrent(const TLomoProcessorParamsV2& record) const {
  const auto at = static_cast<std::size_t>(history_.position);
  return history_.position < 0 || at >= history_.records.size() || !SameBytes(record, history_.records[at]);
}

void TUndoHistory::PushToUndoHistory(const TLomoProcessorParamsV2& record) {
  if (!history_.records.empty() && !DiffersFromCurrent(record)) return;
  // At position 2 of five entries, this makes 3, the list shrinks to four and the new record
  // overwrites the old entry 3.
  ++history_.position;
  // Drops the redo tail; a history that grows starts its new entries zeroed.
  history_.records.resize(static_cast<std::size_t>(history_.position) + 1, TLomoProcessorParamsV2{});
  history_.records.back() = record;
  Save();
}

void TUndoHistory::RestartUndoTimer() {
  timer_.Stop();
  timer_.Start();
}

void TUndoHistory::PushCandidateWhenChanged() {
  const bool previewing = hooks_.DoingPreview && hooks_.DoingPreview();
  if (editor_.PictureLoaded() && !previewing && DiffersFromCurrent(editor_.ParamsToSaveToUndoHistory))
    PushToUndoHistory(editor_.ParamsToSaveToUndoHistory);
}

void TUndoHistory::tmrSavingParamsToUndoHistoryTimer() {
  timer_.Stop();
  PushCandidateWhenChanged();
  if (hooks_.AfterPushCheck) hooks_.AfterPushCheck();
}

void TUndoHistory::FlushPendingPush() {
  if (!timer_.Enabled()) return;
  timer_.Stop();
  PushCandidateWhenChanged();
}

bool TUndoHistory::UndoStep() {
  if (history_.position < 2) return false;
  --history_.position;
  RestoreCurrentEntry();
  return true;
}

bool TUndoHistory::RedoStep() {
  if (history_.position >= static_cast<int>(history_.records.size()) - 1) return false;
  ++history_.position;
  RestoreCurrentEntry();
  return true;
}

void TUndoHistory::RestoreCurrentEntry() {
  const TLomoProcessorParamsV2& entry = history_.records[static_cast<std::size_t>(history_.position)];
  editor_.LomoProcessorParams = entry;
  // With the candidate equal to the entry too, a timer still running finds nothing new to push and
  // leaves the redo tail alone.
  editor_.ParamsToSaveToUndoHistory = entry;
  if (hooks_.ShowRestoredRecord) hooks_.ShowRestoredRecord(entry);
  // Only the entries up to the position are written: a redo tail is not kept on disk.
  Save();
}

void TUndoHistory::Save() const {
  if (hooks_.SaveHistory) hooks_.SaveHistory(history_);
}

}  // namespace quintaro
