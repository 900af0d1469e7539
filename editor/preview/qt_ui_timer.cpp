#include "editor/preview/qt_ui_timer.h"

namespace quintaro {

TQtUiTimer::TQtUiTimer() {
  // The refresh timer runs at 1 and 20 ms: a coarse timer could be 5 % late, a precise one is not.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (handler_) handler_();
  });
}

void TQtUiTimer::Start() {
  timer_.stop();
  timer_.start(interval_);
}

}  // namespace quintaro
