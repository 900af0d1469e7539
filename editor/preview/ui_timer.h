#pragma once
// A repeating timer of the UI thread, as the editor's models see it: while enabled it calls
// its handler every interval on the UI thread. The program uses the Qt form
// (qt_ui_timer.h); tests use one that fires when the test moves its time.

#include <chrono>
#include <functional>

namespace quintaro {

class TUiTimer {
 public:
  virtual ~TUiTimer() = default;
  virtual void SetOnTimer(std::function<void()> handler) = 0;
  // Takes effect at the next Start.
  virtual void SetInterval(std::chrono::milliseconds interval) = 0;
  virtual std::chrono::milliseconds Interval() const = 0;
  // Enables the timer; the first call comes one whole interval from now.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Enabled() const = 0;
};

}  // namespace quintaro
