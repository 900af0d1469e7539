#include "editor/preview/preview_wait.h"

#include "platform/ui_dispatcher.h"

namespace quintaro {

bool WaitWhilePreviewBusy(const std::function<bool()>& busy, Clock& clock, int steps,
                          std::chrono::milliseconds step) {
  UiDispatcher& dispatcher = Dispatcher();
  for (int i = 0; i < steps; ++i) {
    dispatcher.ProcessQueuedCalls();
    if (!busy()) return true;
    clock.SleepFor(step);
  }
  dispatcher.ProcessQueuedCalls();
  return !busy();
}

}  // namespace quintaro
