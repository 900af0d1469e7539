/*
 * Runs one body on a worker thread steered by flags that change under lock_. Request raises
 * pending_, Loop takes it and runs the body unlocked, and StopAndJoin raises stopping_ and waits
 * for ended_ before it joins.
 */
#include "editor/preview/coalescing_thread.h"

#include <chrono>
#include <exception>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

TCoalescingThread::TCoalescingThread(std::string name, std::function<void()> body)
    : name_(std::move(name)), body_(std::move(body)), thread_([this] { Loop(); }) {}

TCoalescingThread::~TCoalescingThread() { StopAndJoin(); }

void TCoalescingThread::Request() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_.load()) return;
    pending_ = true;
  }
  wake_.notify_all();
}

bool TCoalescingThread::Pending() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_;
}

bool TCoalescingThread::Busy() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_ || running_;
}

void TCoalescingThread::Loop() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [this] { return pending_ || stopping_.load(); });
    if (stopping_.load()) break;
    // Cleared before the body runs, so a request made during the run raises it again and gets a
    // run of its own.
    pending_ = false;
    running_ = true;
    guard.unlock();
    try {
      body_();
    } catch (const std::exception& error) {
      LogLine(name_ + ": " + error.what());
    } catch (...) {
      LogLine(name_ + ": unknown failure");
    }
    guard.lock();
    running_ = false;
  }
  pending_ = false;
  ended_ = true;
  guard.unlock();
  wake_.notify_all();
}

void TCoalescingThread::StopAndJoin() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock, or the worker could test the flag, miss the wake that follows and sleep
    // on.
    stopping_ = true;
  }
  wake_.notify_all();
  UiDispatcher& dispatcher = Dispatcher();
  const bool onUiThread = dispatcher.IsUiThread();
  std::unique_lock<std::mutex> guard(lock_);
  while (!ended_) {
    if (onUiThread) {
      // A queued call may itself use Request or Busy, which take the same lock.
      guard.unlock();
      dispatcher.ProcessQueuedCalls();
      guard.lock();
    }
    wake_.wait_for(guard, std::chrono::milliseconds(1), [this] { return ended_; });
  }
  guard.unlock();
  thread_.join();
}

}  // namespace quintaro
