/*
 * Runs procedures on background threads and keeps each thread in one process-wide registry until
 * it is joined. A started body does the work, then hands any failure to the finishing step on the
 * UI thread or logs it, and last of all its runner is flagged as finished. Starting, counting and
 * shut-down first join and drop the flagged runners. The joins of four and eight procedures bypass
 * the registry.
 */
#include "engine/thread_runner.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/band_runner.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace {

// Every thread started by Run, so that shut-down can join them instead of leaving them to
// run into freed state.
class RunnerRegistry {
 public:
  RunnerRegistry() {
    // Make sure the dispatcher outlives this registry (statics end in reverse order).
    (void)Dispatcher();
  }
  ~RunnerRegistry() { JoinAll(); }

  void Start(std::function<void()> body) {
    std::lock_guard<std::mutex> guard(lock_);
    ReapFinishedLocked();
    Runner& runner = runners_.emplace_back();
    // List nodes never move, so this address stays valid while other runners are added and erased.
    std::atomic<bool>* finished = &runner.finished;
    try {
      runner.thread = std::thread([body = std::move(body), finished] {
        try {
          body();
        } catch (...) {
          // body reports its own failures; nothing may escape a thread
        }
        finished->store(true, std::memory_order_release);
      });
    } catch (...) {
      // A runner without a thread would never be flagged and JoinAll would wait for ever. The lock
      // is still held, so the last entry is this one.
      runners_.pop_back();
      throw;
    }
  }

  void JoinAll() {
    for (;;) {
      {
        // Released before the queue is served: a finishing step that calls Run needs this lock.
        std::lock_guard<std::mutex> guard(lock_);
        ReapFinishedLocked();
        if (runners_.empty()) return;
      }
      UiDispatcher& dispatcher = Dispatcher();
      if (dispatcher.IsUiThread()) dispatcher.ProcessQueuedCalls();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  int LiveCount() {
    std::lock_guard<std::mutex> guard(lock_);
    ReapFinishedLocked();
    return static_cast<int>(runners_.size());
  }

 private:
  struct Runner {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void ReapFinishedLocked() {
    for (auto it = runners_.begin(); it != runners_.end();) {
      if (it->finished.load(std::memory_order_acquire)) {
        // Setting the flag is the thread's last act, so this wait is short. Erasing a runner that
        // is still joinable would terminate the process.
        it->thread.join();
        it = runners_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex lock_;
  std::list<Runner> runners_;
};

RunnerRegistry& Registry() {
  static RunnerRegistry registry;
  return registry;
}

}  // namespace

void TThreadRuner::Run(Procedure async, FinishProcedure onFinish) {
  Registry().Start([async = std::move(async), onFinish = std::move(onFinish)] {
    std::exception_ptr failure;
    try {
      // An empty procedure counts as success, so the finishing step gets nullptr.
      if (async) async();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!onFinish) {
      if (failure) LogLine("Background procedure failed: " + FailureText(failure, "unknown exception"));
      return;
    }
    // The captures by reference hold because this thread waits here until the finishing step has
    // run.
    Dispatcher().RunOnUiThread([&] {
      try {
        onFinish(failure);
      } catch (...) {
        LogLine("Finishing procedure failed: " + FailureText(std::current_exception(), "unknown exception"));
      }
    });
  });
}

void TThreadRuner::Join4(Procedure one, Procedure two, Procedure three, Procedure four) {
  JoinAll({std::move(one), std::move(two), std::move(three), std::move(four)});
}

void TThreadRuner::Join8(Procedure one, Procedure two, Procedure three, Procedure four,
                         Procedure five, Procedure six, Procedure seven, Procedure eight) {
  JoinAll({std::move(one), std::move(two), std::move(three), std::move(four), std::move(five),
           std::move(six), std::move(seven), std::move(eight)});
}

void TThreadRuner::JoinLiveRunners() { Registry().JoinAll(); }

int TThreadRuner::LiveRunnerCount() { return Registry().LiveCount(); }

}  // namespace quintaro
