/*
 * Turns the ticks of a borrowed timer into steps 1 to 4; the destructor detaches the handler,
 * which captures this.
 */
#include "editor/preview/waiting_indicator.h"

namespace quintaro {

TWaitingIndicator::TWaitingIndicator(TUiTimer& timer, TView view) : timer_(timer), view_(std::move(view)) {
  timer_.SetInterval(kWaitingAnimationInterval);
  timer_.SetOnTimer([this] { Tick(); });
}

TWaitingIndicator::~TWaitingIndicator() {
  timer_.Stop();
  timer_.SetOnTimer({});
}

void TWaitingIndicator::ShowWaitingAnimation() {
  step_ = 0;
  timer_.Start();
}

void TWaitingIndicator::HideWaitingAnimation() {
  timer_.Stop();
  step_ = 0;
  shown_ = false;
  if (view_.Hide) view_.Hide();
}

void TWaitingIndicator::Tick() {
  // The remainder comes before the addition: 0 gives 1, 3 gives 4, and 4 wraps to 1.
  step_ = step_ % kWaitingIndicatorSteps + 1;
  shown_ = true;
  if (view_.Show) view_.Show(step_);
}

}  // namespace quintaro
