#pragma once
// A clock that moves only when a test says so: SleepFor moves it on at once, after an
// optional hook that lets the test act "during" the sleep.

#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace quintaro::testing_support {

class ManualClock : public Clock {
 public:
  time_point Now() const override {
    std::lock_guard<std::mutex> lock(lock_);
    return now_;
  }
  void SleepFor(std::chrono::milliseconds duration) override {
    std::function<void(std::chrono::milliseconds)> hook;
    {
      std::lock_guard<std::mutex> lock(lock_);
      ++sleeps_;
      hook = on_sleep_;
    }
    if (hook) hook(duration);
    Advance(duration);
  }
  void Advance(std::chrono::milliseconds duration) {
    std::lock_guard<std::mutex> lock(lock_);
    now_ += duration;
  }
  // Puts the clock at `t` (back in time too).
  void Set(time_point t) {
    std::lock_guard<std::mutex> lock(lock_);
    now_ = t;
  }
  void SetOnSleep(std::function<void(std::chrono::milliseconds)> hook) {
    std::lock_guard<std::mutex> lock(lock_);
    on_sleep_ = std::move(hook);
  }
  int Sleeps() const {
    std::lock_guard<std::mutex> lock(lock_);
    return sleeps_;
  }

 private:
  mutable std::mutex lock_;
  time_point now_{};
  int sleeps_ = 0;
  std::function<void(std::chrono::milliseconds)> on_sleep_;
};

}  // namespace quintaro::testing_support
