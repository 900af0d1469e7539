#pragma once
// Waiting on the UI thread until the preview worker is idle, as a command that needs the
// screen engine does: the worker ends its run only through its synchronised calls, so the
// dispatcher's queue is served before each look.

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace quintaro {

inline constexpr int kPreviewWaitSteps = 50;
inline constexpr std::chrono::milliseconds kPreviewWaitStep{100};

// True once `busy` is false; false when it still holds after `steps` sleeps of `step`.
bool WaitWhilePreviewBusy(const std::function<bool()>& busy, Clock& clock, int steps = kPreviewWaitSteps,
                          std::chrono::milliseconds step = kPreviewWaitStep);

}  // namespace quintaro
