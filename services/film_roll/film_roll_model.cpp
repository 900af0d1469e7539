/*
 * Keeps the film roll's state without drawing or reading a picture: thumbnail states, scroll
 * position, selection and up to three pending times. Input methods change the state and set or
 * clear those times; a caller can wait until NextDue and then call Tick, which returns what to
 * load, open or hide. Load results come back through ThumbnailArrived with the generation of their
 * list. files_, states_ and selected_ keep one length, selected_count_ matches the marks, and a
 * list that is not empty has at least one picture selected.
 */
#include "services/film_roll/film_roll_model.h"

#include <algorithm>
#include <utility>

namespace quintaro {

namespace fs = std::filesystem;

TFilmRollModel::TFilmRollModel(Clock& clock) : clock_(clock) {}

// --- filling --------------------------------------------------------------------------------

bool TFilmRollModel::Fill(const std::vector<fs::path>& folderList, int currentIndex) {
  // The same list again keeps its generation and thumbnails, so loads under way stay valid; the
  // current picture, selection and scroll position are still set anew.
  const bool changed = folderList != files_;
  if (changed) {
    files_ = folderList;
    ++generation_;
    states_.assign(files_.size(), TThumbnailState::tsEmpty);
    selected_.assign(files_.size(), 0);
    selected_count_ = 0;
    loads_.clear();
  }
  // A selection made here is the program's: a pending open of the user's is void.
  open_due_.reset();
  current_ = ClampIndex(currentIndex);
  if (files_.empty()) {
    position_ = 0;
    return changed;
  }
  if (changed) {
    // The current picture and those after it are in view; then those before it.
    for (int i = current_; i <= std::min(Count() - 1, current_ + kThumbnailsAroundCurrent); ++i) Request(i);
    // With a reach of 2 around picture 5 the order would be 5, 6, 7, 4, 3.
    for (int i = current_ - 1; i >= std::max(0, current_ - kThumbnailsAroundCurrent); --i) Request(i);
  }
  SelectOnly(current_);
  // Besides moving the view, this sets the monitor time, so slots in view beyond those requested
  // above are picked up by a later Tick.
  ScrollTo(current_ * kThumbnailStep);
  return changed;
}

int TFilmRollModel::ClampIndex(int index) const {
  if (files_.empty()) return 0;
  return std::clamp(index, 0, Count() - 1);
}

// Queues a slot only while it is empty, so each thumbnail is asked for once per list and a failed
// one is not tried again. The index must be in range; callers clamp it.
void TFilmRollModel::Request(int index) {
  if (states_[static_cast<std::size_t>(index)] != TThumbnailState::tsEmpty) return;
  states_[static_cast<std::size_t>(index)] = TThumbnailState::tsLoading;
  loads_.push_back(index);
}

// Leaves the queue empty, so no index is handed out twice.
std::vector<int> TFilmRollModel::TakeLoads() { return std::exchange(loads_, {}); }

TThumbnailState TFilmRollModel::State(int index) const {
  if (index < 0 || index >= Count()) return TThumbnailState::tsEmpty;
  return states_[static_cast<std::size_t>(index)];
}

bool TFilmRollModel::ThumbnailArrived(std::uint64_t generation, int index, bool loaded) {
  // An index from an earlier list may be in range here and yet mean another picture, so the
  // generation has to match too.
  if (generation != generation_ || index < 0 || index >= Count()) return false;
  states_[static_cast<std::size_t>(index)] = loaded ? TThumbnailState::tsLoaded : TThumbnailState::tsFailed;
  return true;
}

// --- the view ---------------------------------------------------------------------------------

void TFilmRollModel::SetViewWidth(int width) {
  const int before = view_width_;
  view_width_ = std::max(0, width);
  // A wider view lowers the maximum, which can leave the old position beyond the end.
  position_ = std::clamp(position_, 0, SliderMaximum());
  // A wider view shows slots that may have no picture yet.
  if (view_width_ > before && !files_.empty()) monitor_due_ = clock_.Now() + kThumbnailsLoadMonitorInterval;
}

int TFilmRollModel::SliderMaximum() const {
  // Computed in 64 bits, as the strip's full length may not fit an int. With a step of 100, ten
  // pictures in a view 700 wide give 300; a strip shorter than the view gives 0.
  const std::int64_t maximum = std::int64_t{Count()} * kThumbnailStep - view_width_;
  return static_cast<int>(std::clamp<std::int64_t>(maximum, 0, INT32_MAX));
}

void TFilmRollModel::ScrollTo(int position) {
  position_ = std::clamp(position, 0, SliderMaximum());
  // Each scroll moves the time back, so loading waits until the strip has rested for the interval.
  monitor_due_ = clock_.Now() + kThumbnailsLoadMonitorInterval;
}

void TFilmRollModel::Wheel(int notches) {
  const std::int64_t target = std::int64_t{position_} + std::int64_t{notches} * kThumbnailStep;
  ScrollTo(static_cast<int>(std::clamp<std::int64_t>(target, 0, INT32_MAX)));
}

std::pair<int, int> TFilmRollModel::VisibleRange() const {
  if (files_.empty()) return {-1, -1};
  const int first = position_ / kThumbnailStep;
  // Uses the last pixel in view, so a slot starting just past the edge is left out: with a step of
  // 100, position 0 and width 200 give slots 0 to 1. A view of width 0 counts as one pixel.
  const int last = (position_ + std::max(1, view_width_) - 1) / kThumbnailStep;
  return {ClampIndex(first), ClampIndex(last)};
}

// --- selection ------------------------------------------------------------------------------

bool TFilmRollModel::Selected(int index) const {
  return index >= 0 && index < Count() && selected_[static_cast<std::size_t>(index)];
}

std::vector<int> TFilmRollModel::SelectedIndexes() const {
  std::vector<int> indexes;
  for (int i = 0; i < Count(); ++i)
    if (selected_[static_cast<std::size_t>(i)]) indexes.push_back(i);
  return indexes;
}

std::vector<fs::path> TFilmRollModel::SelectedFiles() const {
  std::vector<fs::path> files;
  for (const int i : SelectedIndexes()) files.push_back(files_[static_cast<std::size_t>(i)]);
  return files;
}

// Needs a valid index, and so a list that is not empty.
void TFilmRollModel::SelectOnly(int index) {
  std::fill(selected_.begin(), selected_.end(), 0);
  selected_[static_cast<std::size_t>(index)] = 1;
  selected_count_ = 1;
}

void TFilmRollModel::Click(int index, bool ctrl) {
  if (index < 0 || index >= Count()) return;
  const std::vector<char> before = selected_;
  if (!ctrl) {
    SelectOnly(index);
  } else {
    char& state = selected_[static_cast<std::size_t>(index)];
    // Returning here also leaves a pending open of that picture in force.
    if (state && selected_count_ == 1) return;  // the last selected picture stays
    state = state ? 0 : 1;
    selected_count_ += state ? 1 : -1;
  }
  UserSelectionChanged(selected_ != before);
}

void TFilmRollModel::SelectRegion(int first, int last, bool ctrl) {
  if (files_.empty()) return;
  if (first > last) std::swap(first, last);
  // A region wholly beside the strip changes nothing, even without ctrl. One partly outside is
  // cut: -2 to 1 becomes 0 to 1.
  if (last < 0 || first >= Count()) return;
  first = ClampIndex(first);
  last = ClampIndex(last);
  const std::vector<char> before = selected_;
  if (!ctrl) std::fill(selected_.begin(), selected_.end(), 0);
  std::fill(selected_.begin() + first, selected_.begin() + last + 1, 1);
  // Counted afresh, because with ctrl the region may overlap pictures already selected.
  selected_count_ = static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
  UserSelectionChanged(selected_ != before);
}

void TFilmRollModel::UserSelectionChanged(bool changed) {
  if (selected_count_ == 1) {
    // Each change starts the delay again, so quick clicks through several pictures open only the
    // last. Clicking the one already selected neither opens it again nor extends a running delay.
    if (changed) open_due_ = clock_.Now() + kDelayedLoadingInterval;
  } else {
    // Several pictures are being chosen for an export: nothing opens, the strip stays.
    open_due_.reset();
    SetAutohide(false);
  }
}

// Switches on the count: with two or more selected, even 3 of 10, it goes back to the current
// picture, otherwise it selects all. Going back does not pass through UserSelectionChanged, so it
// schedules no open.
const char* TFilmRollModel::SelectAll() {
  if (files_.empty()) return "Select all";
  if (selected_count_ < 2) {
    std::fill(selected_.begin(), selected_.end(), 1);
    selected_count_ = Count();
    if (selected_count_ > 1) {
      open_due_.reset();
      SetAutohide(false);
    }
    return "Select one";
  }
  // Only the current picture can stay; when it was not selected it is now, as one picture
  // always stays selected.
  SelectOnly(current_);
  return "Select all";
}

// --- auto-hide ------------------------------------------------------------------------------

void TFilmRollModel::SetAutohide(bool on) {
  // Switching on starts no countdown by itself; MouseLeft does that. Switching off also drops a
  // countdown already running.
  autohide_ = on;
  if (!on) hide_due_.reset();
}

void TFilmRollModel::MouseLeft() {
  if (autohide_) hide_due_ = clock_.Now() + kAutohideDelayInterval;
}

void TFilmRollModel::MouseEntered() { hide_due_.reset(); }

void TFilmRollModel::ExportStarted() { SetAutohide(false); }

void TFilmRollModel::Hidden() { hide_due_.reset(); }

// --- time -----------------------------------------------------------------------------------

std::optional<TFilmRollModel::TimePoint> TFilmRollModel::NextDue() const {
  // The earliest pending time, or nothing when there is none to wait for.
  std::optional<TimePoint> next;
  for (const auto& due : {open_due_, hide_due_, monitor_due_})
    if (due && (!next || *due < *next)) next = due;
  return next;
}

TFilmRollDue TFilmRollModel::Tick() {
  // One reading of the clock serves all three checks. Each time that is due is cleared before it
  // is acted on, so it fires once.
  const TimePoint now = clock_.Now();
  TFilmRollDue due;
  if (monitor_due_ && *monitor_due_ <= now) {
    monitor_due_.reset();
    // Every slot in view and one on each side, however wide the view.
    const auto [first, last] = VisibleRange();
    if (first >= 0)
      for (int i = std::max(0, first - 1); i <= std::min(Count() - 1, last + 1); ++i) Request(i);
    // Also takes along requests queued by Fill that TakeLoads has not yet handed out.
    due.load = TakeLoads();
  }
  if (open_due_ && *open_due_ <= now) {
    open_due_.reset();
    // The index is looked up now and not when the click came, so the picture opened is the one
    // selected at this moment.
    if (selected_count_ == 1) due.open = files_[static_cast<std::size_t>(SelectedIndexes().front())];
  }
  if (hide_due_ && *hide_due_ <= now) {
    hide_due_.reset();
    // Hiding works once: auto-hide has to be switched on again before MouseLeft can start another
    // countdown.
    autohide_ = false;
    due.hide = true;
  }
  return due;
}

}  // namespace quintaro
