#include "platform/ui_dispatcher.h"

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

QueuedDispatcher::~QueuedDispatcher() {
  if (IsUiThread()) ProcessQueuedCalls();
}

void QueuedDispatcher::RunOnUiThread(const std::function<void()>& call) {
  if (IsUiThread()) {
    call();
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->call = call;
  {
    std::lock_guard<std::mutex> lock(lock_);
    queue_.push_back(pending);
  }
  WakeUiThread();
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(lock_);
    ran_.wait(lock, [&] { return pending->finished; });
    // Taken over whole: from here only this thread holds the exception, so its last
    // reference never drops on the UI thread while this one still reads it.
    failure = std::move(pending->failure);
  }
  // The worker asked for the call, so the worker hears of its failure, as it would of a
  // call made inline.
  if (failure) std::rethrow_exception(failure);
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
    std::exception_ptr failure;
    ++running_calls_;
    try {
      next->call();
    } catch (...) {
      failure = std::current_exception();
    }
    --running_calls_;
    {
      std::lock_guard<std::mutex> lock(lock_);
      next->failure = std::move(failure);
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
