/*
 * Worker threads take one request at a time from a shared queue, make its bitmap without holding
 * the lock, and pass it to the UI thread, where the delivery runs. One mutex guards the queue, the
 * stop flag and the count of running workers. Stopping sets the flag first, so work finished
 * afterwards is discarded before delivery.
 */
#include "services/film_roll/thumbnail_loader.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

int DefaultThumbnailThreads() {
  // hardware_concurrency may give 0 when the count is unknown, which still yields 1 thread; 6
  // processors yield 3, 16 yield 4.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
}

TThumbnailLoader::TThumbnailLoader(Maker maker, Delivery delivery, int threads)
    : maker_(std::move(maker)), delivery_(std::move(delivery)) {
  const int count = std::max(1, threads);
  running_ = count;
  for (int i = 0; i < count; ++i) threads_.emplace_back(&TThumbnailLoader::Work, this);
}

TThumbnailLoader::~TThumbnailLoader() { StopAndJoin(); }

void TThumbnailLoader::Load(std::uint64_t generation, std::vector<TThumbnailRequest> requests) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    // A newer list makes the waiting requests of the older ones pointless.
    std::erase_if(queue_, [generation](const Job& job) { return job.generation != generation; });
    // Pushing to the front in reverse keeps the caller's order: 5, 6 put before a waiting 9 leave
    // 5, 6, 9.
    for (auto request = requests.rbegin(); request != requests.rend(); ++request)
      queue_.push_front({generation, std::move(*request)});
  }
  wake_.notify_all();
}

int TThumbnailLoader::Waiting() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(queue_.size());
}

void TThumbnailLoader::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Bitmap thumbnail;
    try {
      thumbnail = maker_(job.request.fileName);
    } catch (...) {
      // An unreadable source leaves its slot empty; nobody is told.
      thumbnail = Bitmap();
    }
    Deliver(job, std::move(thumbnail));
  }
  std::lock_guard<std::mutex> guard(lock_);
  --running_;
}

void TThumbnailLoader::Deliver(const Job& job, Bitmap thumbnail) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
  }
  try {
    Dispatcher().RunOnUiThread([&] {
      {
        // A stop may come between queueing this call and running it, so the flag is read again
        // here.
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) return;
      }
      delivery_(job.generation, job.request.index, std::move(thumbnail));
    });
  } catch (const std::exception& error) {
    LogLine(std::string("Placing a thumbnail failed: ") + error.what());
  } catch (...) {
    LogLine("Placing a thumbnail failed");
  }
}

void TThumbnailLoader::StopAndJoin() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  UiDispatcher& dispatcher = Dispatcher();
  if (dispatcher.IsUiThread()) {
    // Joining at once could deadlock with a worker waiting for its delivery, so queued calls are
    // served until the last worker has left its loop. A second stop finds no threads to join.
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (running_ == 0) break;
      }
      dispatcher.ProcessQueuedCalls();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

}  // namespace quintaro
