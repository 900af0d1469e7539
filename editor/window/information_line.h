#pragma once
// The information line of the title strip: a message shows in red, turns white after
// 300 ms and disappears 20 s after that; a new message replaces the one shown and starts
// its times again. The window asks NextChange when to call Update; the clock is the
// window's, so tests move time themselves.

#include <QString>

#include <chrono>
#include <optional>

#include "platform/clock.h"

namespace quintaro {

class TInformationLine {
 public:
  static constexpr std::chrono::milliseconds kRedTime{300};
  static constexpr std::chrono::milliseconds kClearTime{20000};

  explicit TInformationLine(const Clock& clock) : clock_(clock) {}

  void Show(const QString& info);
  // Nothing shown from now on (the export's progress takes the line's place).
  void Clear();
  // Applies what is due by now.
  void Update();
  // When Update has something to do next; none while nothing is shown.
  std::optional<Clock::time_point> NextChange() const;

  const QString& Text() const { return text_; }
  bool Red() const { return red_; }

 private:
  const Clock& clock_;
  QString text_;
  bool red_ = false;
  Clock::time_point white_at_{};
  Clock::time_point clear_at_{};
};

}  // namespace quintaro
