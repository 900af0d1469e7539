/*
 * Keeps one message and two deadlines, which Update compares with the clock: shown at 0, it turns
 * white at 300 ms and goes at 20300 ms.
 */
#include "editor/window/information_line.h"

namespace quintaro {

void TInformationLine::Show(const QString& info) {
  text_ = info;
  red_ = true;
  white_at_ = clock_.Now() + kRedTime;
  // The 20 s start when the text turns white.
  clear_at_ = white_at_ + kClearTime;
}

void TInformationLine::Clear() {
  text_.clear();
  red_ = false;
}

void TInformationLine::Update() {
  const Clock::time_point now = clock_.Now();
  if (red_ && now >= white_at_) red_ = false;
  if (!text_.isEmpty() && now >= clear_at_) {
    text_.clear();
    red_ = false;
  }
}

std::optional<Clock::time_point> TInformationLine::NextChange() const {
  // Tested first, as turning white comes before clearing.
  if (red_) return white_at_;
  if (!text_.isEmpty()) return clear_at_;
  return std::nullopt;
}

}  // namespace quintaro
