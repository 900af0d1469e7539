#pragma once
// The film roll's thumbnail workers: a few threads that read, extract and decode the
// pictures (I/O and decoding, not effect work), so the UI thread only places the results.
// Requests carry the generation of the list they belong to; a newer generation drops the
// queued requests of the older ones, and the newest requests go first (the ones in view).
// Results reach the UI thread through the UI dispatcher. The owner stops and joins the
// workers before the temporary folder they extract into is emptied.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro {

struct TThumbnailRequest {
  int index = 0;
  std::filesystem::path fileName;
};

// A small pool: half the processors, 1 to 4 threads.
int DefaultThumbnailThreads();

class TThumbnailLoader {
 public:
  // Makes one thumbnail (on a worker); throws when it cannot.
  using Maker = std::function<Bitmap(const std::filesystem::path&)>;
  // Runs on the UI thread with the thumbnail, or an empty bitmap when it could not be made.
  using Delivery = std::function<void(std::uint64_t generation, int index, Bitmap thumbnail)>;

  TThumbnailLoader(Maker maker, Delivery delivery, int threads = DefaultThumbnailThreads());
  // StopAndJoin.
  ~TThumbnailLoader();
  TThumbnailLoader(const TThumbnailLoader&) = delete;
  TThumbnailLoader& operator=(const TThumbnailLoader&) = delete;

  // Queues `requests` of list `generation` ahead of those waiting, in their order.
  void Load(std::uint64_t generation, std::vector<TThumbnailRequest> requests);
  // Requests not yet started.
  int Waiting() const;
  // Ends the workers: the pictures in progress are finished but not delivered, the rest is
  // dropped. On the UI thread the dispatcher's queue is served meanwhile (a worker may wait
  // in a delivery). No delivery runs afterwards; Load then does nothing.
  void StopAndJoin();

 private:
  struct Job {
    std::uint64_t generation;
    TThumbnailRequest request;
  };
  void Work();
  void Deliver(const Job& job, Bitmap thumbnail);

  const Maker maker_;
  const Delivery delivery_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  int running_ = 0;  // workers still in Work
  std::vector<std::thread> threads_;
};

}  // namespace quintaro
