#pragma once
// How worker threads reach the UI thread. The program installs one dispatcher; the Qt
// form runs each call on the UI thread and blocks the worker until it ran (inline when
// already on the UI thread), passing the call's exception back to the worker. Tests
// install the same queue (QueuedDispatcher) and pump it themselves.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quintaro {

class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;
  // Runs `call` on the UI thread and returns when it has run.
  virtual void RunOnUiThread(const std::function<void()>& call) = 0;
  // True on the UI thread.
  virtual bool IsUiThread() const = 0;
  // On the UI thread: runs the calls queued by workers. Waits of the UI thread for a
  // worker call this between their sleeps.
  virtual void ProcessQueuedCalls() = 0;
  // True on the UI thread while it runs a worker's call: that worker waits for the call, so
  // the UI must not wait for the worker meanwhile.
  virtual bool InWorkerCall() const { return false; }
};

// The installed dispatcher; an InlineDispatcher until a program installs its own.
UiDispatcher& Dispatcher();
// Installs `dispatcher` (nullptr restores the inline one). Not thread-safe: call at start-up.
void InstallDispatcher(std::shared_ptr<UiDispatcher> dispatcher);

// Runs every call at once on the calling thread; every thread counts as the UI thread.
class InlineDispatcher : public UiDispatcher {
 public:
  void RunOnUiThread(const std::function<void()>& call) override { call(); }
  bool IsUiThread() const override { return true; }
  void ProcessQueuedCalls() override {}
};

// The one queue between workers and the UI thread. The thread that creates it is the UI
// thread; a call from another thread waits in the queue until the UI thread runs
// ProcessQueuedCalls, and an exception the call throws is rethrown in the worker that
// asked for it. Tests use it as it stands and pump it themselves; the Qt form adds only the
// wake-up of the event loop (WakeUiThread).
class QueuedDispatcher : public UiDispatcher {
 public:
  QueuedDispatcher() : ui_thread_(std::this_thread::get_id()) {}
  // Runs what is still queued when destroyed on the UI thread, so no worker waits forever.
  ~QueuedDispatcher() override;
  void RunOnUiThread(const std::function<void()>& call) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == ui_thread_; }
  void ProcessQueuedCalls() override;
  bool InWorkerCall() const override { return running_calls_ > 0; }
  // Pumps the queue until `done` is true or `timeout` passed; true when done.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

 protected:
  // Called on the worker after its call was queued: a UI thread that waits in an event
  // loop is asked to run the queue. Nothing here: tests pump the queue themselves.
  virtual void WakeUiThread() {}

 private:
  struct Pending {
    std::function<void()> call;
    std::exception_ptr failure;
    bool finished = false;
  };
  std::thread::id ui_thread_;
  std::mutex lock_;
  std::condition_variable ran_;
  std::deque<std::shared_ptr<Pending>> queue_;
  int running_calls_ = 0;  // the UI thread's alone
};

}  // namespace quintaro
