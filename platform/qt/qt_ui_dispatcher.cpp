#include "platform/qt/qt_ui_dispatcher.h"

#include <QMetaObject>

namespace quintaro {

QtUiDispatcher::QtUiDispatcher() : ui_thread_(std::this_thread::get_id()), receiver_(std::make_unique<QObject>()) {}

QtUiDispatcher::~QtUiDispatcher() {
  // Nobody may be left waiting for a call that would never run.
  if (IsUiThread()) ProcessQueuedCalls();
}

void QtUiDispatcher::RunOnUiThread(const std::function<void()>& call) {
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
  // The event loop runs the queue; a UI wait outside it runs the queue itself.
  QMetaObject::invokeMethod(receiver_.get(), [this] { ProcessQueuedCalls(); }, Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(lock_);
  ran_.wait(lock, [&] { return pending->finished; });
  if (pending->failure) std::rethrow_exception(pending->failure);
}

void QtUiDispatcher::ProcessQueuedCalls() {
  for (;;) {
    std::shared_ptr<Pending> next;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (queue_.empty()) return;
      next = queue_.front();
      queue_.pop_front();
    }
    std::exception_ptr failure;
    try {
      next->call();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(lock_);
      next->failure = failure;
      next->finished = true;
    }
    ran_.notify_all();
  }
}

void InstallQtUiDispatcher() { InstallDispatcher(std::make_shared<QtUiDispatcher>()); }

}  // namespace quintaro
