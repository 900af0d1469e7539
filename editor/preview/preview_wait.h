#pragma once
// Waiting on the UI thread until the preview worker is idle, as a command that needs the
// screen engine does: the worker ends its run only through its synchronised calls, so the
// dispatcher's queue is served before each look.

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace quintaro {

// The UI's wait for the preview engines, the same for every command that needs them: short
// steps that serve the run's synchronised calls, at most ten seconds in all.
struct TPreviewWait {
  int steps;
  std::chrono::milliseconds step;
};
inline constexpr TPreviewWait kUiEngineWait{1000, std::chrono::milliseconds{10}};

// True once `busy` is false; false when it still holds after `steps` sleeps of `step`, or at
// once when called inside a worker's synchronised call.
bool WaitWhilePreviewBusy(const std::function<bool()>& busy, Clock& clock, int steps = kUiEngineWait.steps,
                          std::chrono::milliseconds step = kUiEngineWait.step);

}  // namespace quintaro
