#pragma once
// The maximise button: the window switches between the primary monitor's work area (as it
// starts) and the whole monitor. The setting MainWindowMaximized keeps "1" while the
// window covers the monitor, else the empty text, and the next start restores it.
//
// Where the window may place itself (X11) it takes the rectangles below; where it may not
// (Wayland) it switches between maximised and full screen, full screen counting as "1".

#include <QString>

#include "editor/window/screen_dimensions.h"

namespace quintaro {

struct TMaximizeStep {
  TScreenDimensions geometry;
  QString stored;  // the value of MainWindowMaximized
  bool operator==(const TMaximizeStep&) const = default;
};

// A window of the monitor's size goes back to the work area; any other takes the monitor.
TMaximizeStep MaximizeToggle(const TScreenDimensions& window, const TScreenDimensions& monitor,
                             const TScreenDimensions& workArea);

// Wayland: from full screen to maximised, from anything else to full screen.
struct TFullScreenStep {
  bool fullScreen;
  QString stored;
};
TFullScreenStep FullScreenToggle(bool fullScreenNow);

}  // namespace quintaro
