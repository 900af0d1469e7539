#pragma once
// The UI dispatcher of our Qt programs. A worker's call is queued and the UI thread's
// event loop is asked to run the queue; the worker blocks until its call has run. Waits of
// the UI thread that do not return to the event loop (ChildProcess::Wait) run the queue
// themselves through ProcessQueuedCalls, so a worker never waits on a UI thread that waits
// on it. An exception thrown by the call is rethrown in the worker.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui_dispatcher.h"

namespace quintaro {

class QtUiDispatcher : public UiDispatcher {
 public:
  // The calling thread (the one running the QCoreApplication) is the UI thread.
  QtUiDispatcher();
  ~QtUiDispatcher() override;

  void RunOnUiThread(const std::function<void()>& call) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == ui_thread_; }
  void ProcessQueuedCalls() override;

 private:
  struct Pending {
    std::function<void()> call;
    std::exception_ptr failure;
    bool finished = false;
  };

  std::thread::id ui_thread_;
  std::unique_ptr<QObject> receiver_;  // lives on the UI thread; queued events run the queue
  std::mutex lock_;
  std::condition_variable ran_;
  std::deque<std::shared_ptr<Pending>> queue_;
};

// Creates the dispatcher on the calling (UI) thread and installs it; call once at program
// start, after the QApplication exists.
void InstallQtUiDispatcher();

}  // namespace quintaro
