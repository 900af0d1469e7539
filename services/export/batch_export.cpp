/*
 * Runs an export on a worker thread and passes its progress and its end to the window's calls
 * through the UI dispatcher. Start refuses while running_ is set, and Work clears that flag only
 * after the closing message. A stop request is an atomic flag handed to RunExport; closing_
 * additionally silences the window calls. StopAndJoin sets both and waits for the thread.
 */
#include "services/export/batch_export.h"

#include <chrono>
#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

// With 2 failures among 5 pictures the untranslated text is "Export has finished. 2 of 5 pictures
// could not be exported."
QString ExportFinishedMessage(const TExportRunResult& result, int pictures) {
  if (result.Failed == 0)
    return TranslateText(result.Stopped ? QStringLiteral("Export process was stopped.")
                                        : QStringLiteral("Export has finished successfully"));
  const QString failed = TranslateText(QStringLiteral("%1 of %2 pictures could not be exported.")
                                           .arg(result.Failed)
                                           .arg(pictures));
  const QString end = TranslateText(result.Stopped ? QStringLiteral("Export process was stopped.")
                                                   : QStringLiteral("Export has finished."));
  return end + QLatin1Char(' ') + failed;
}

TBatchExport::TBatchExport(TExportWindowCalls window, TExportEnvironment environment)
    : window_(std::move(window)), environment_(std::move(environment)) {}

TBatchExport::~TBatchExport() { StopAndJoin(); }

bool TBatchExport::Start(std::vector<fs::path> ExportFileNames, const TExportSettings& ExportSettings) {
  if (ExportSettings.Cancelled || ExportFileNames.empty() || running_.load()) return false;
  // Needed before the assignment below: assigning to a std::thread that is still joinable ends the
  // program.
  JoinThread();  // the last export's thread has reported its finish and is ending
  closing_ = false;
  ExportThreadTerminationOrdered = false;
  // Set before the thread exists, because Work resets both flags at its end and a short export
  // could be done before a later line here ran.
  running_ = true;
  workerDone_ = false;
  try {
    thread_ = std::thread(&TBatchExport::Work, this, std::move(ExportFileNames), ExportSettings);
  } catch (...) {
    running_ = false;
    workerDone_ = true;
    throw;
  }
  return true;
}

void TBatchExport::SetExportToTerminate() { ExportThreadTerminationOrdered = true; }

void TBatchExport::CallWindow(const char* what, const std::function<void()>& call) {
  if (closing_.load() || !call) return;
  try {
    Dispatcher().RunOnUiThread([this, &call] {
      // Asked again on the UI thread, as closing may have begun while the call waited in the
      // queue. `call` is held by reference, so it must run before RunOnUiThread returns.
      if (!closing_.load()) call();
    });
  } catch (const std::exception& e) {
    LogLine(std::string("The export's ") + what + " failed: " + e.what());
  } catch (...) {
    LogLine(std::string("The export's ") + what + " failed");
  }
}

void TBatchExport::Work(std::vector<fs::path> files, TExportSettings settings) {
  const int count = static_cast<int>(files.size());
  CallWindow("progress bar", [&] { if (window_.ShowProgress) window_.ShowProgress(count); });
  TExportRunResult result;
  try {
    result = RunExport(files, settings, environment_, ExportThreadTerminationOrdered, [&](int done) {
      CallWindow("progress bar", [&] { if (window_.SetProgress) window_.SetProgress(done); });
    });
  } catch (const std::exception& e) {
    LogLine(std::string("The export ended early: ") + e.what());
    // The counts of RunExport are lost when it throws, so the whole batch is reported as failed.
    result.Failed = count;
  }
  {
    // Stored before the closing message, so a Finished handler that asks LastResult gets this
    // export.
    std::lock_guard<std::mutex> lock(resultLock_);
    lastResult_ = result;
  }
  const QString message = ExportFinishedMessage(result, count);
  CallWindow("closing message", [&] { if (window_.Finished) window_.Finished(message); });
  running_ = false;
  // The last step of the thread: once StopAndJoin sees it, no window call is left that could wait
  // for the UI thread, and the join is short.
  workerDone_ = true;
}

void TBatchExport::JoinThread() {
  if (thread_.joinable()) thread_.join();
}

void TBatchExport::StopAndJoin() {
  closing_ = true;
  ExportThreadTerminationOrdered = true;
  if (!thread_.joinable()) return;
  UiDispatcher& dispatcher = Dispatcher();
  // A plain join on the UI thread could hang for good, with the worker waiting for a window call
  // that only this thread can run. On other threads the join alone is enough.
  if (dispatcher.IsUiThread()) {
    while (!workerDone_.load()) {
      dispatcher.ProcessQueuedCalls();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  JoinThread();
}

TExportRunResult TBatchExport::LastResult() const {
  std::lock_guard<std::mutex> lock(resultLock_);
  return lastResult_;
}

}  // namespace quintaro
