#pragma once
// The batch export of the film roll: renders the selected pictures on a thread of its own,
// so the editor stays usable, and reports to the main window through the UI dispatcher:
// the progress bar and its stop button at the start, one step per picture, and the
// closing message. One export runs at a time.
//
// The main window wires the calls; the close sequence calls StopAndJoin before the
// temporary folder is emptied (the renderers work in it).

#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/export_settings.h"
#include "services/export/export_run.h"

namespace quintaro {

// What the export asks of the main window, always on the UI thread.
struct TExportWindowCalls {
  // prgExportProgress: maximum `count`, position 0, shown; btnBreakExportThread shown.
  std::function<void(int count)> ShowProgress;
  // The progress bar's position.
  std::function<void(int position)> SetProgress;
  // Hides the bar and the stop button, shows `message` (ShowInformation) and enables the
  // export command again.
  std::function<void(const QString& message)> Finished;
};

// The translated closing message: stopped or finished, and how many pictures failed.
QString ExportFinishedMessage(const TExportRunResult& result, int pictures);

class TBatchExport {
 public:
  explicit TBatchExport(TExportWindowCalls window, TExportEnvironment environment = DefaultExportEnvironment());
  // Stops and joins a running export.
  ~TBatchExport();
  TBatchExport(const TBatchExport&) = delete;
  TBatchExport& operator=(const TBatchExport&) = delete;

  // Starts exporting `ExportFileNames` (strip order) with `ExportSettings`. Nothing happens,
  // and false is returned, for cancelled settings, no pictures, or while an export runs
  // (until its finish was reported).
  bool Start(std::vector<std::filesystem::path> ExportFileNames, const TExportSettings& ExportSettings);
  // The stop button: the picture in progress is finished, no further one is started.
  void SetExportToTerminate();
  bool Running() const { return running_.load(); }
  // Closing: stops the export and waits for its thread, running the dispatcher's queue
  // meanwhile when called on the UI thread (a worker may wait in a progress call). The
  // window is not called any more.
  void StopAndJoin();
  // What the last finished export did.
  TExportRunResult LastResult() const;

 private:
  void Work(std::vector<std::filesystem::path> files, TExportSettings settings);
  // Runs a window call on the UI thread unless the program is closing; its failure is logged.
  void CallWindow(const char* what, const std::function<void()>& call);
  void JoinThread();

  const TExportWindowCalls window_;
  const TExportEnvironment environment_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> workerDone_{true};
  std::atomic<bool> ExportThreadTerminationOrdered{false};
  std::atomic<bool> closing_{false};
  mutable std::mutex resultLock_;
  TExportRunResult lastResult_;
};

}  // namespace quintaro
