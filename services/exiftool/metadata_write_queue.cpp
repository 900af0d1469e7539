/*
 * Hands commands to the runner on a single worker thread, which the first Enqueue starts. Callers
 * put jobs into a deque under one mutex; the worker takes the front job, marks it as running and
 * releases the mutex while the runner works. One condition variable serves both sides: it wakes
 * the worker for a new job or a stop, and the waiting callers when a job has ended. Once stopping_
 * is set, the worker takes no further job and Enqueue drops what it is given.
 */
#include "services/exiftool/metadata_write_queue.h"

#include "platform/log.h"
#include "services/exiftool/exiftool_metadata.h"

namespace quintaro {

namespace {

// A log line that cannot be written is dropped: the queue's thread must go on.
void LogQuietly(const std::string& line) noexcept {
  try {
    LogLine(line);
  } catch (...) {
  }
}

}  // namespace

TMetadataWriteQueue::TMetadataWriteQueue(Runner runner) : runner_(std::move(runner)) {}

TMetadataWriteQueue::~TMetadataWriteQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (!waiting_.empty())
      LogLine("Metadata writes not done at exit: " + std::to_string(waiting_.size()));
    waiting_.clear();
  }
  changed_.notify_all();
  // Joined with the mutex released, because the worker needs it to finish its job. There is no
  // thread to join when nothing was ever queued.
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
    // The thread first: when it cannot start, nothing is queued that would never run.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    bool replaced = false;
    for (Job& job : waiting_) {
      // The new command takes the old one's place in line: with a and b waiting, a new write of a
      // still runs before b. A job that already runs is no longer in waiting_, so a write of its
      // picture is added at the end. Paths are compared as written, without looking at the disk.
      if (job.picture == picture) {
        job.command = std::move(command);
        replaced = true;
        break;
      }
    }
    if (!replaced) waiting_.push_back({picture, std::move(command)});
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

bool TMetadataWriteQueue::WaitForPicture(const std::filesystem::path& picture,
                                         std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] {
    if (running_job_ && running_picture_ == picture) return false;
    for (const Job& job : waiting_)
      if (job.picture == picture) return false;
    return true;
  });
}

int TMetadataWriteQueue::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(waiting_.size()) + (running_job_ ? 1 : 0);
}

void TMetadataWriteQueue::Work() {
  try {
    WorkOn();
    return;
  } catch (const std::exception& error) {
    LogQuietly(std::string("The metadata writer stopped: ") + error.what());
  } catch (...) {
    LogQuietly("The metadata writer stopped");
  }
  // Only the queue's own waiting can fail here. The writes not done are dropped, as at
  // exit, so nobody waits for them, and later ones are refused.
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
    running_job_ = false;
    stopping_ = true;
  } catch (...) {
  }
  changed_.notify_all();
}

void TMetadataWriteQueue::WorkOn() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      // Set under the same lock as the pop, so a waiting caller never sees the job in neither
      // place and takes it for done.
      running_job_ = true;
      running_picture_ = job.picture;
    }
    // Runs without the mutex, so callers can queue, count and wait during a long write.
    RunJob(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_job_ = false;
      running_picture_.clear();
    }
    changed_.notify_all();
  }
}

// An empty message stands for success; a bad result and an exception both fill it and end in the
// same report.
void TMetadataWriteQueue::RunJob(Job& job) {
  const std::string what = "ExifTool writing \"" + job.picture.string() + "\"";
  std::string message;
  try {
    const ProcessResult result = runner_(std::move(job.command));
    if (!result.Succeeded()) message = result.Describe(what);
  } catch (const std::exception& error) {
    message = what + " failed: " + error.what();
  } catch (...) {
    message = what + " failed";
  }
  if (!message.empty()) ReportFailure(job.picture, message);
}

void TMetadataWriteQueue::ReportFailure(const std::filesystem::path& picture, const std::string& message) {
  LogQuietly(message);
  try {
    FailureHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Copied so that the handler runs without the mutex and may itself call Enqueue or
      // SetFailureHandler. Its job still counts as running meanwhile, so a WaitUntilIdle made from
      // the handler can only time out.
      handler = on_failure_;
    }
    if (handler) handler(picture, message);
  } catch (...) {
    // The handler's own failure is its business; the next write still runs.
  }
}

}  // namespace quintaro
