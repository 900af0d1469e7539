#pragma once
// How worker threads reach the UI thread. The program installs one dispatcher; the Qt
// form runs each call on the UI thread and blocks the worker until it ran (inline when
// already on the UI thread). Tests install a QueuedDispatcher and pump it themselves.

#include <chrono>
#include <condition_variable>
#include <deque>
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

// The thread that creates it is the UI thread; calls from other threads wait in a queue
// until the UI thread runs ProcessQueuedCalls.
class QueuedDispatcher : public UiDispatcher {
 public:
  QueuedDispatcher() : ui_thread_(std::this_thread::get_id()) {}
  void RunOnUiThread(const std::function<void()>& call) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == ui_thread_; }
  void ProcessQueuedCalls() override;
  // Pumps the queue until `done` is true or `timeout` passed; true when done.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  struct Pending {
    std::function<void()> call;
    bool finished = false;
  };
  std::thread::id ui_thread_;
  std::mutex lock_;
  std::condition_variable ran_;
  std::deque<std::shared_ptr<Pending>> queue_;
};

}  // namespace quintaro
