#pragma once
// What the film roll shows and does, without a display: the pictures of the strip (a copy
// of the folder list), which thumbnails have their picture, the selection, the scroll
// position, auto-hide, and three delays kept as deadlines of an injected clock: the
// picture the user selected opens 500 ms later, the strip hides 50 ms after the mouse left
// it, and the thumbnails in view load 100 ms after scrolling stopped. The widget shows the
// model, forwards the user's gestures, loads the thumbnails it asks for and calls Tick when
// NextDue comes. UI thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace quintaro {

// One thumbnail is 150 x 150 pixels with a border of 4: 154 pixels along the strip.
inline constexpr int kThumbnailSize = 150;
inline constexpr int kThumbnailBorder = 4;
inline constexpr int kThumbnailStep = kThumbnailSize + kThumbnailBorder;
// The thumbnails on each side of the current picture that load as soon as the strip fills.
inline constexpr int kThumbnailsAroundCurrent = 10;

inline constexpr std::chrono::milliseconds kDelayedLoadingInterval{500};
inline constexpr std::chrono::milliseconds kAutohideDelayInterval{50};
inline constexpr std::chrono::milliseconds kThumbnailsLoadMonitorInterval{100};

enum class TThumbnailState {
  tsEmpty,    // no picture, none asked for
  tsLoading,  // asked of the loader
  tsLoaded,
  tsFailed,   // its source could not be read: stays empty, not asked for again
};

// What came due at a Tick.
struct TFilmRollDue {
  // Open this picture in the editor (the single picture the user selected).
  std::optional<std::filesystem::path> open;
  // Auto-hide: hide the strip.
  bool hide = false;
  // Thumbnails to load now (every one in view, and one on each side, without a picture).
  std::vector<int> load;
};

class TFilmRollModel {
 public:
  using TimePoint = Clock::time_point;

  explicit TFilmRollModel(Clock& clock);

  // --- filling ------------------------------------------------------------------------
  // Shows the folder list with `currentIndex` as the editor's current picture. When the list
  // differs from the one shown, it is copied: the generation moves on, every thumbnail is
  // empty and the current one with the ten on each side wait in TakeLoads. Then the current
  // picture alone is selected (which opens nothing) and the view scrolled to it. True when
  // the list was copied.
  bool Fill(const std::vector<std::filesystem::path>& folderList, int currentIndex);
  const std::vector<std::filesystem::path>& ListOfFiles() const { return files_; }
  int Count() const { return static_cast<int>(files_.size()); }
  // Moves on with every new list: results of an older one are dropped.
  std::uint64_t Generation() const { return generation_; }
  int CurrentIndex() const { return current_; }

  // The thumbnails to ask of the loader, nearest the current picture first; each is then
  // tsLoading.
  std::vector<int> TakeLoads();
  TThumbnailState State(int index) const;
  // The loader's answer for `index` of list `generation`. False, and nothing changes, for
  // another list or an index outside it.
  bool ThumbnailArrived(std::uint64_t generation, int index, bool loaded);

  // --- the view -----------------------------------------------------------------------
  // The view's width; when it grew, the load monitor looks again 100 ms later.
  void SetViewWidth(int width);
  int ViewWidth() const { return view_width_; }
  // Number of pictures x 154 less the view's width (0 at least).
  int SliderMaximum() const;
  int Position() const { return position_; }
  // The slider moved the view (clamped to 0..SliderMaximum); the 100 ms load monitor starts
  // again.
  void ScrollTo(int position);
  // The mouse wheel: one thumbnail per notch, down (positive) to the right.
  void Wheel(int notches);
  // The slots the view shows now, first and last (-1, -1 for an empty strip).
  std::pair<int, int> VisibleRange() const;

  // --- selection ----------------------------------------------------------------------
  bool Selected(int index) const;
  int SelectedCount() const { return selected_count_; }
  std::vector<int> SelectedIndexes() const;
  // The pictures of the selected thumbnails in strip order (what an export exports).
  std::vector<std::filesystem::path> SelectedFiles() const;
  // The user's gestures, applied when the button is released. A click: with Ctrl the
  // picture's selection is toggled, else it alone is selected. A dragged region over the
  // thumbnails first..last: with Ctrl it is added, else it alone is selected. At least one
  // picture stays selected. When the selection changed and exactly one picture is selected
  // it opens 500 ms later; several pictures selected turn auto-hide off and open nothing.
  void Click(int index, bool ctrl);
  void SelectRegion(int first, int last, bool ctrl);
  // aSelectAll. With fewer than two selected every picture is selected; else the editor's
  // current picture alone stays selected (or becomes so: one picture is always selected). Returns the command's next hint ("Select one"
  // after selecting all, else "Select all"), untranslated.
  const char* SelectAll();

  // --- auto-hide ----------------------------------------------------------------------
  bool Autohide() const { return autohide_; }
  void SetAutohide(bool on);
  // The mouse left the strip or its thumbnails: with auto-hide on, the strip hides 50 ms
  // later.
  void MouseLeft();
  // The mouse is over the thumbnails or the slider again.
  void MouseEntered();
  // An export starts: auto-hide off, its delay stopped.
  void ExportStarted();
  // The strip was hidden: the auto-hide delay ends (a picture the user chose still opens).
  void Hidden();

  // --- time ---------------------------------------------------------------------------
  bool DelayedLoadingPending() const { return open_due_.has_value(); }
  bool AutohidePending() const { return hide_due_.has_value(); }
  bool LoadMonitorPending() const { return monitor_due_.has_value(); }
  // The earliest deadline still to come.
  std::optional<TimePoint> NextDue() const;
  // Runs every delay that has come by the clock's now.
  TFilmRollDue Tick();

 private:
  void UserSelectionChanged(bool changed);
  void SelectOnly(int index);
  void Request(int index);
  int ClampIndex(int index) const;

  Clock& clock_;
  std::vector<std::filesystem::path> files_;
  std::vector<TThumbnailState> states_;
  std::vector<char> selected_;
  std::vector<int> loads_;
  std::uint64_t generation_ = 0;
  int current_ = 0;
  int selected_count_ = 0;
  int view_width_ = 0;
  int position_ = 0;
  bool autohide_ = false;
  std::optional<TimePoint> open_due_, hide_due_, monitor_due_;
};

}  // namespace quintaro
