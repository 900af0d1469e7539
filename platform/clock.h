#pragma once
// Time for code that waits in steps or measures short intervals (closing waits for the
// workers, a double key press). Production code uses SystemClock(); tests hand in a clock
// they move themselves, so nothing depends on how fast the machine is.

#include <chrono>

namespace quintaro {

class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual time_point Now() const = 0;
  // Blocks the calling thread for `duration` (a test clock may only move its time on).
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

// The steady clock and real sleeps.
Clock& SystemClock();

}  // namespace quintaro
