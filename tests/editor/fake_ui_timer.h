#pragma once
// UI timers that fire only when the test moves their time on (FakeTimerTime::Advance), on
// the test's thread, in the order they fall due.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "editor/preview/ui_timer.h"

namespace quintaro::testing_support {

class FakeUiTimer;

class FakeTimerTime {
 public:
  using ms = std::chrono::milliseconds;
  ms Now() const { return now_; }
  // Moves the time on by `duration`, firing every timer that falls due meanwhile.
  inline void Advance(ms duration);

 private:
  friend class FakeUiTimer;
  ms now_{0};
  std::vector<FakeUiTimer*> timers_;
};

class FakeUiTimer : public TUiTimer {
 public:
  explicit FakeUiTimer(FakeTimerTime& time) : time_(time) { time_.timers_.push_back(this); }
  ~FakeUiTimer() override { std::erase(time_.timers_, this); }

  void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }
  void SetInterval(std::chrono::milliseconds interval) override { interval_ = interval; }
  std::chrono::milliseconds Interval() const override { return interval_; }
  void Start() override {
    enabled_ = true;
    due_ = time_.Now() + interval_;
  }
  void Stop() override { enabled_ = false; }
  bool Enabled() const override { return enabled_; }
  std::chrono::milliseconds Due() const { return due_; }
  int Fired() const { return fired_; }

 private:
  friend class FakeTimerTime;
  void Fire() {
    due_ += interval_;  // a repeating timer; the handler may stop or restart it
    ++fired_;
    if (handler_) handler_();
  }

  FakeTimerTime& time_;
  std::function<void()> handler_;
  std::chrono::milliseconds interval_{1000};
  std::chrono::milliseconds due_{0};
  bool enabled_ = false;
  int fired_ = 0;
};

inline void FakeTimerTime::Advance(ms duration) {
  const ms end = now_ + duration;
  for (;;) {
    FakeUiTimer* next = nullptr;
    for (FakeUiTimer* timer : timers_)
      if (timer->enabled_ && timer->due_ <= end && (!next || timer->due_ < next->due_)) next = timer;
    if (!next) break;
    now_ = next->due_;
    next->Fire();
  }
  now_ = end;
}

}  // namespace quintaro::testing_support
