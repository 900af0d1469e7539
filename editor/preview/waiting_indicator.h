#pragma once
// The small square in the title strip that shows a preview run is taking long: a second
// after a run starts it appears, and each further second it moves one place on, through
// four places, then back to the first. A run shorter than a second never shows it.

#include <chrono>
#include <functional>

#include "editor/preview/ui_timer.h"

namespace quintaro {

inline constexpr std::chrono::milliseconds kWaitingAnimationInterval{1000};
inline constexpr int kWaitingIndicatorSteps = 4;

// Where the square stands at step 1..4, in window pixels.
constexpr int WaitingIndicatorLeft(int step) { return 288 + 20 * step; }

class TWaitingIndicator {
 public:
  struct TView {
    std::function<void(int step)> Show;  // shows the square at step 1..4
    std::function<void()> Hide;
  };

  // The timer is the indicator's own; its handler is set here.
  TWaitingIndicator(TUiTimer& timer, TView view);
  ~TWaitingIndicator();
  TWaitingIndicator(const TWaitingIndicator&) = delete;
  TWaitingIndicator& operator=(const TWaitingIndicator&) = delete;

  // A run starts: the steps count from the start again; nothing shows for a second.
  void ShowWaitingAnimation();
  // A run ended: the square goes and the timer stops.
  void HideWaitingAnimation();

  bool Shown() const { return shown_; }
  // The place the square stands at (1..4); 0 before the first tick of a run.
  int Step() const { return step_; }

 private:
  void Tick();

  TUiTimer& timer_;
  TView view_;
  int step_ = 0;
  bool shown_ = false;
};

}  // namespace quintaro
