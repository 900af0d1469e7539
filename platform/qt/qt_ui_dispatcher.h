#pragma once
// The UI dispatcher of our Qt programs: the one queue of platform/ui_dispatcher.h, whose
// wake-up asks the UI thread's event loop to run the queue. A worker's call is queued and
// the worker blocks until it has run; an exception thrown by the call is rethrown in the
// worker. Waits of the UI thread that do not return to the event loop
// (ChildProcess::Wait) run the queue themselves through ProcessQueuedCalls, so a worker
// never waits on a UI thread that waits on it.

#include <QObject>

#include <memory>

#include "platform/ui_dispatcher.h"

namespace quintaro {

class QtUiDispatcher : public QueuedDispatcher {
 public:
  // The calling thread (the one running the QCoreApplication) is the UI thread.
  QtUiDispatcher();
  ~QtUiDispatcher() override;

 protected:
  void WakeUiThread() override;

 private:
  std::unique_ptr<QObject> receiver_;  // lives on the UI thread; queued events run the queue
};

// Creates the dispatcher on the calling (UI) thread and installs it; call once at program
// start, after the QApplication exists.
void InstallQtUiDispatcher();

}  // namespace quintaro
