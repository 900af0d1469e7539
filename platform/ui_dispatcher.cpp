#include "platform/ui_dispatcher.h"

#include <exception>

namespace quintaro {

namespace {
std::shared_ptr<UiDispatcher>& Installed() {
  static std::shared_ptr<UiDispatcher> dispatcher = std::make_shared<InlineDispatcher>();
  return dispatcher;
}
}  // namespace

UiDispatcher& Dispatcher() { return *Installed(); }

void InstallDispatcher(std::shared_ptr<UiDispatcher> dispatcher) {
  Installed() = dispatcher ? std::move(dispatcher) : std::make_shared<InlineDispatcher>();
}

void QueuedDispatcher::RunOnUiThread(const std::function<void()>& call) {
  if (IsUiThread()) {
    call();
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->call = call;
  std::unique_lock<std::mutex> lock(lock_);
  queue_.push_back(pending);
  ran_.wait(lock, [&] { return pending->finished; });
}

void QueuedDispatcher::ProcessQueuedCalls() {
  for (;;) {
    std::shared_ptr<Pending> next;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (queue_.empty()) return;
      next = queue_.front();
      queue_.pop_front();
    }
    // A failing call must not leave its worker waiting forever; the UI-side failure is
    // the caller's to report, as a synchronised call's would be.
    try {
      next->call();
    } catch (...) {
    }
    {
      std::lock_guard<std::mutex> lock(lock_);
      next->finished = true;
    }
    ran_.notify_all();
  }
}

bool QueuedDispatcher::PumpUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    ProcessQueuedCalls();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace quintaro
