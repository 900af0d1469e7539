#include "platform/band_runner.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace quintaro {

namespace {

// Threads kept for the next band once their band is done. Starting a thread costs more
// than the band of a small picture on some machines (virtual ones above all), and a
// picture goes through many banded steps. Every band still gets a thread of its own: when
// no cached thread is idle a new one is started, so bands that wait for other bands
// (nested runs) never wait for a thread.
class WorkerCache {
 public:
  static WorkerCache& Instance() {
    static WorkerCache cache;
    return cache;
  }

  // Runs `task` (which must not throw) on an idle cached thread or a new one. Throws
  // std::system_error when no thread can be started.
  void Start(std::function<void()> task) {
    Worker* worker = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!idle_.empty()) {
        worker = idle_.back();
        idle_.pop_back();
      } else {
        all_.push_back(std::make_unique<Worker>());
        worker = all_.back().get();
        try {
          worker->thread = std::thread([this, worker] { Loop(*worker); });
        } catch (...) {
          all_.pop_back();
          throw;
        }
      }
      worker->task = std::move(task);
    }
    worker->wake.release();
  }

  // Every thread is stopped and joined before the cache goes away.
  ~WorkerCache() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (auto& w : all_) {
        w->stop = true;
        w->wake.release();
      }
    }
    for (auto& w : all_) w->thread.join();
  }

 private:
  struct Worker {
    std::counting_semaphore<> wake{0};
    std::function<void()> task;
    bool stop = false;
    std::thread thread;
  };

  void Loop(Worker& w) {
    for (;;) {
      w.wake.acquire();
      std::function<void()> task;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (w.stop) return;
        task = std::move(w.task);
      }
      task();
      task = nullptr;  // free what the band captured before the thread is handed out again
      std::lock_guard<std::mutex> guard(lock_);
      idle_.push_back(&w);
    }
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<Worker>> all_;
  std::vector<Worker*> idle_;
};

// Counts the bands still running; the last one wakes the waiting thread. The count and the
// wake-up happen under the lock, so the waiter cannot return (and free this) before the
// last band is done with it.
class Pending {
 public:
  explicit Pending(int count) : count_(count) {}
  void Done() {
    std::lock_guard<std::mutex> guard(lock_);
    if (--count_ == 0) zero_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    zero_.wait(guard, [this] { return count_ == 0; });
  }

 private:
  std::mutex lock_;
  std::condition_variable zero_;
  int count_;
};

// How many bands the current thread is running inside (nested runs count twice).
thread_local int bandDepth = 0;

struct InsideBand {
  InsideBand() { ++bandDepth; }
  ~InsideBand() { --bandDepth; }
  InsideBand(const InsideBand&) = delete;
  InsideBand& operator=(const InsideBand&) = delete;
};

}  // namespace

bool RunningInBand() { return bandDepth > 0; }

namespace {

// Runs piece(first, end) over the bytes of a large block split into whole `grain`s, one piece
// a processor; below 8 MiB, or inside a band (whose siblings already keep the processors
// busy), returns false and runs nothing: the threads would cost more than they save.
bool SplitLargeBlock(std::size_t bytes, std::size_t grain,
                     const std::function<void(std::size_t first, std::size_t end)>& piece) {
  constexpr std::size_t kSplitFrom = std::size_t{8} << 20;
  if (bytes < kSplitFrom || RunningInBand()) return false;
  const int bands = LogicalProcessorCount();
  const std::size_t grains = (bytes + grain - 1) / grain;
  RunBands(bands, [&](int band) {
    const std::size_t first = grains * band / bands * grain;
    const std::size_t end = std::min(bytes, grains * (band + 1) / bands * grain);
    if (end > first) piece(first, end);
  });
  return true;
}

}  // namespace

void CopyBytes(void* target, const void* source, std::size_t bytes) {
  // Pieces of whole 64 KiB blocks, so no two threads write one page.
  const bool split = SplitLargeBlock(bytes, std::size_t{1} << 16, [&](std::size_t first, std::size_t end) {
    std::memcpy(static_cast<std::uint8_t*>(target) + first, static_cast<const std::uint8_t*>(source) + first,
                end - first);
  });
  if (!split && bytes > 0) std::memcpy(target, source, bytes);
}

void TouchPages(void* block, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  auto* bytesAt = static_cast<volatile std::uint8_t*>(block);
  SplitLargeBlock(bytes, kPage, [&](std::size_t first, std::size_t end) {
    for (std::size_t at = first; at < end; at += kPage) bytesAt[at] = 0;
  });
}

void RunBands(int count, const std::function<void(int band)>& work) {
  if (count <= 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto guarded = [&](int band) {
    const InsideBand inside;
    try {
      work(band);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  Pending pending(count - 1);
  int band = 1;
  try {
    for (; band < count; ++band)
      WorkerCache::Instance().Start([&guarded, &pending, band] {
        guarded(band);
        pending.Done();
      });
  } catch (...) {
    // Could not start a thread: run the remaining bands here.
    for (; band < count; ++band) {
      guarded(band);
      pending.Done();
    }
  }
  guarded(0);
  pending.Wait();
  if (failure) std::rethrow_exception(failure);
}

void RunStageBands(int height, const std::function<void(RowRange rows)>& work) {
  std::vector<RowRange> bands;
  for (int q = 1; q <= kStageBands; ++q) {
    const RowRange rows = StageBandRows(height, q);
    if (!rows.Empty()) bands.push_back(rows);
  }
  RunBands(static_cast<int>(bands.size()), [&](int i) { work(bands[i]); });
}

void RunBeside(const std::vector<std::function<void()>>& asides, const std::function<void()>& main) {
  std::vector<std::exception_ptr> asideFailures(asides.size());
  Pending pending(static_cast<int>(asides.size()));
  for (std::size_t i = 0; i < asides.size(); ++i) {
    auto run = [&, i] {
      const InsideBand inside;
      try {
        asides[i]();
      } catch (...) {
        asideFailures[i] = std::current_exception();
      }
      pending.Done();
    };
    try {
      WorkerCache::Instance().Start(run);
    } catch (...) {
      run();  // no thread to be had: one after the other
    }
  }
  std::exception_ptr mainFailure;
  try {
    main();
  } catch (...) {
    mainFailure = std::current_exception();
  }
  pending.Wait();
  if (mainFailure) std::rethrow_exception(mainFailure);
  for (const std::exception_ptr& failure : asideFailures)
    if (failure) std::rethrow_exception(failure);
}

void RunBeside(const std::function<void()>& aside, const std::function<void()>& main) {
  RunBeside(std::vector<std::function<void()>>{aside}, main);
}

namespace {

// The chunks of one RunChunks call. A worker holds it by a shared pointer, so one that starts
// after the caller has returned only finds no chunk left; `work` is read only while a chunk is
// unfinished, which the caller waits for.
class ChunkRun {
 public:
  ChunkRun(int count, int chunk, const std::function<void(int, int)>& work)
      : count_(count), chunk_(chunk), chunks_((count + chunk - 1) / chunk), work_(&work) {}

  int Chunks() const { return chunks_; }

  // Takes and runs chunks until none is left.
  void Help() {
    const InsideBand inside;
    for (;;) {
      const int c = next_.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks_) return;
      std::exception_ptr failed;
      try {
        (*work_)(c * chunk_, std::min(count_, (c + 1) * chunk_));
      } catch (...) {
        failed = std::current_exception();
      }
      std::lock_guard<std::mutex> guard(lock_);
      if (failed && !failure_) failure_ = failed;
      if (++done_ == chunks_) finished_.notify_all();
    }
  }

  // Waits until every chunk has ended; rethrows the first failure.
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    finished_.wait(guard, [this] { return done_ == chunks_; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const int count_, chunk_, chunks_;
  const std::function<void(int, int)>* work_;
  std::atomic<int> next_{0};
  std::mutex lock_;
  std::condition_variable finished_;
  int done_ = 0;
  std::exception_ptr failure_;
};

}  // namespace

void RunChunks(int count, int chunk, int helpers, const std::function<void(int begin, int end)>& work) {
  if (count <= 0) return;
  chunk = std::max(1, chunk);
  helpers = std::min(helpers, (count + chunk - 1) / chunk - 1);
  if (helpers <= 0 || RunningInBand()) {
    work(0, count);
    return;
  }
  const auto run = std::make_shared<ChunkRun>(count, chunk, work);
  for (int i = 0; i < helpers; ++i) {
    try {
      WorkerCache::Instance().Start([run] { run->Help(); });
    } catch (...) {
      break;  // no more threads to be had: the caller takes the chunks left
    }
  }
  run->Help();
  run->Wait();
}

void RunChunksOnEveryProcessor(int count, int chunksPerProcessor, const std::function<void(int begin, int end)>& work) {
  const int processors = LogicalProcessorCount();
  RunChunks(count, std::max(1, count / (chunksPerProcessor * processors)), processors - 1, work);
}

void JoinAll(const std::vector<std::function<void()>>& procedures) {
  RunBands(static_cast<int>(procedures.size()), [&](int i) {
    if (procedures[i]) procedures[i]();
  });
}

int LogicalProcessorCount() {
  // The processors this process may run on (taskset, a container's cpuset), not all the
  // machine has: more bands than that only take turns.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace quintaro
