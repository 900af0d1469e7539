/*
 * Adapts a QTimer to TUiTimer: SetInterval only stores the value, which reaches the QTimer at
 * Start, while a new handler serves from the next timeout on, because the timeout looks it up each
 * time.
 */
#pragma once
// The editor's UI timers on Qt's event loop.

#include <QTimer>

#include "editor/preview/ui_timer.h"

namespace quintaro {

class TQtUiTimer : public TUiTimer {
 public:
  TQtUiTimer();

  void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }
  void SetInterval(std::chrono::milliseconds interval) override { interval_ = interval; }
  std::chrono::milliseconds Interval() const override { return interval_; }
  void Start() override;
  void Stop() override { timer_.stop(); }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> handler_;
  std::chrono::milliseconds interval_{1000};
};

}  // namespace quintaro
