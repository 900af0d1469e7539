/*
 * Works out, without touching the window, what a press of the maximise button leads to and which
 * text is stored for it.
 */
#include "editor/window/maximize_toggle.h"

namespace quintaro {

TMaximizeStep MaximizeToggle(const TScreenDimensions& window, const TScreenDimensions& monitor,
                             const TScreenDimensions& workArea) {
  const bool coversMonitor = window.Width == monitor.Width && window.Height == monitor.Height;
  TMaximizeStep step;
  step.geometry = coversMonitor ? workArea
                                : TScreenDimensions::FromRect(monitor.Left, monitor.Top, monitor.Width, monitor.Height);
  // Judged by the resulting size: if the work area is as large as the monitor, going back to it
  // still stores "1".
  const bool nowCovers = step.geometry.Width == monitor.Width && step.geometry.Height == monitor.Height;
  step.stored = nowCovers ? QStringLiteral("1") : QString();
  return step;
}

TFullScreenStep FullScreenToggle(bool fullScreenNow) {
  return fullScreenNow ? TFullScreenStep{false, QString()} : TFullScreenStep{true, QStringLiteral("1")};
}

}  // namespace quintaro
