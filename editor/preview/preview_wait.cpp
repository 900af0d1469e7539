#include "editor/preview/preview_wait.h"

#include "platform/ui_dispatcher.h"

namespace quintaro {

bool WaitWhilePreviewBusy(const std::function<bool()>& busy, Clock& clock, int steps,
                          std::chrono::milliseconds step) {
  UiDispatcher& dispatcher = Dispatcher();
  // Called from a worker's call (a widget the run's picture shows, under the mouse): the
  // worker waits for this call and cannot end its run meanwhile.
  if (dispatcher.InWorkerCall()) return !busy();
  for (int i = 0; i < steps; ++i) {
    dispatcher.ProcessQueuedCalls();
    if (!busy()) return true;
    clock.SleepFor(step);
  }
  dispatcher.ProcessQueuedCalls();
  return !busy();
}

}  // namespace quintaro
