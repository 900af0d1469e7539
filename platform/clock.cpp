/*
 * Implements the production clock as one shared object whose readings never go back when the
 * system time is changed.
 */
#include "platform/clock.h"

#include <thread>

namespace quintaro {

namespace {

class SteadyClock : public Clock {
 public:
  time_point Now() const override { return std::chrono::steady_clock::now(); }
  void SleepFor(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace quintaro
