/*
 * Writes metadata into picture files one after another on a background thread, each by running an
 * ExifTool child process. Write builds the command, Enqueue files it under its picture, and Work
 * takes jobs from the front, runs them without the lock and passes a failure to the log and the
 * handler. The mutex guards the waiting jobs, the handler and the flags.
 */
#include "services/metadata_write_queue.h"

#include "platform/log.h"
#include "services/exiftool_metadata.h"

namespace quintaro {

// Jobs not yet begun are dropped and counted in the log; one already running is finished, because
// Work looks at stopping_ only between jobs.
TMetadataWriteQueue::~TMetadataWriteQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (!waiting_.empty())
      LogLine("Metadata writes not done at exit: " + std::to_string(waiting_.size()));
    waiting_.clear();
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

TMetadataWriteQueue& TMetadataWriteQueue::Instance() {
  static TMetadataWriteQueue queue;
  return queue;
}

void TMetadataWriteQueue::Write(const std::filesystem::path& picture, int rating,
                                const QString& keywords, const QString& userComments) {
  Enqueue(picture, ExifToolWriteCommand(picture, rating, keywords, userComments));
}

void TMetadataWriteQueue::Enqueue(const std::filesystem::path& picture, ProcessOptions command) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    bool replaced = false;
    for (Job& job : waiting_) {
      if (job.picture == picture) {
        // The newer command takes the older one's place in line, so ratings 3, 4 and 5 set while
        // another job runs cost one rewrite of the file. Nothing is lost, since Write puts all
        // three values into each command. A running job has left waiting_, so a new one for its
        // picture queues behind it.
        job.command = std::move(command);
        replaced = true;
        break;
      }
    }
    if (!replaced) waiting_.push_back({picture, std::move(command)});
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
}

void TMetadataWriteQueue::SetFailureHandler(FailureHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  on_failure_ = std::move(handler);
}

bool TMetadataWriteQueue::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return waiting_.empty() && !running_job_; });
}

int TMetadataWriteQueue::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(waiting_.size()) + (running_job_ ? 1 : 0);
}

void TMetadataWriteQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      running_job_ = true;
    }
    const ProcessResult result = RunChildProcess(job.command);
    FailureHandler handler;
    std::string message;
    if (!result.Succeeded()) {
      message = result.Describe("ExifTool writing \"" + job.picture.string() + "\"");
      LogLine(message);
      std::lock_guard<std::mutex> lock(mutex_);
      // Copied so that it runs without the lock and may call back into the queue. running_job_
      // stays true until it returns, so WaitUntilIdle covers the report too.
      handler = on_failure_;
    }
    if (handler) {
      try {
        handler(job.picture, message);
      } catch (...) {
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_job_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace quintaro
