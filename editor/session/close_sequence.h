#pragma once
// What happens when the main window closes (closing is always allowed): the window hides,
// the preview workers get up to 101 steps of 100 ms to finish (their synchronised calls
// are run between the steps, since a worker ends only through them), pending history is
// kept, the export and the thumbnail workers are stopped, the current result is kept as
// last.jpg for the next start, the rest of the temporary folder is emptied, and the two
// update checks run. last.jpg is written first: should it fail (a full disk), the one kept
// before stays, rather than an emptied folder with none.
//
// Each step is guarded on its own: a failure is logged as "CloseQuery Error" and the next
// step still runs. When the workers are still busy after the wait, last.jpg is skipped (a
// worker may still be writing the result) and the folder is emptied of it too.

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace quintaro {

struct TCloseSteps {
  std::function<void()> Hide;
  // The preview worker is busy or the second-monitor worker is alive.
  std::function<bool()> WorkersBusy;
  // Writes an edit that waits for its undo step into the picture's history.
  std::function<void()> FlushPendingHistory;
  // Stops and joins the workers that write into the temporary folder (the batch export,
  // the film roll's thumbnails), so emptying it pulls nothing from under them.
  std::function<void()> StopFileWorkers;
  // Saves the screen result as last.jpg; does nothing when no picture is shown.
  std::function<void()> SaveLastPicture;
  // Empties the temporary folder, but for last.jpg when `keepLastPicture`.
  std::function<void(bool keepLastPicture)> ClearTempFolder;
  std::function<void()> CheckForNewVersion;
  std::function<void()> CheckForNewInstaller;
};

struct TCloseOutcome {
  bool workersFinished = false;
};

inline constexpr int kCloseWaitSteps = 101;
inline constexpr std::chrono::milliseconds kCloseWaitStep{100};

// Runs on the UI thread; serves the installed dispatcher's queue while it waits. Steps
// left empty are skipped.
TCloseOutcome RunCloseSequence(const TCloseSteps& steps, Clock& clock);

}  // namespace quintaro
