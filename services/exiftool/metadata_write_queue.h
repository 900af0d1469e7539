#pragma once
// Metadata writes run in the background, one ExifTool at a time, in the order asked; a
// write asked while an earlier one of the same picture still waits replaces it (every
// write carries all values, so the newest is what the user wants). Each run's exit code
// is checked; a failure is logged with the tool's error output and handed to the failure
// handler. A run that throws (no memory, no thread for its monitor) is a failed write like
// any other: the queue's thread reports it and goes on. Thread-safe.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/process_runner.h"

namespace quintaro {

class TMetadataWriteQueue {
 public:
  using FailureHandler =
      std::function<void(const std::filesystem::path& picture, const std::string& message)>;

  // How one command is run; the program's queue runs the real child process.
  using Runner = std::function<ProcessResult(ProcessOptions command)>;

  explicit TMetadataWriteQueue(Runner runner = RunChildProcess);
  // Waits for the write that runs now; drops the ones that have not started.
  ~TMetadataWriteQueue();
  TMetadataWriteQueue(const TMetadataWriteQueue&) = delete;
  TMetadataWriteQueue& operator=(const TMetadataWriteQueue&) = delete;

  // The program's queue.
  static TMetadataWriteQueue& Instance();

  void Write(const std::filesystem::path& picture, int rating, const QString& keywords,
             const QString& userComments);
  // Any command; the picture names the queue entry it may replace.
  void Enqueue(const std::filesystem::path& picture, ProcessOptions command);

  // Called on the queue's thread after a failed write (besides the log line).
  void SetFailureHandler(FailureHandler handler);

  // True when every write asked for has ended within `limit` (for shut-down and tests).
  bool WaitUntilIdle(std::chrono::milliseconds limit);
  // True when no write of `picture` waits or runs any more within `limit`: a read of the
  // picture waits for it, so it reads what was just written.
  bool WaitForPicture(const std::filesystem::path& picture, std::chrono::milliseconds limit);
  // Writes asked for and not ended.
  int PendingCount() const;

 private:
  struct Job {
    std::filesystem::path picture;
    ProcessOptions command;
  };
  void Work();
  void WorkOn();
  // Runs one job and reports its failure; never throws.
  void RunJob(Job& job);
  void ReportFailure(const std::filesystem::path& picture, const std::string& message);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> waiting_;
  bool running_job_ = false;
  std::filesystem::path running_picture_;
  bool stopping_ = false;
  FailureHandler on_failure_;
  Runner runner_;
  std::thread worker_;
};

}  // namespace quintaro
