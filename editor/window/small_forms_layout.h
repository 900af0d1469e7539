#pragma once
// The arithmetic of the small forms: the heads-up display's dots and place, the input
// box's width, what the settings dialog leaves the second-monitor window to do.

#include <cmath>
#include <cstdint>
#include <string>

#include "editor/window/screen_dimensions.h"
#include "platform/numeric.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

// The heads-up display: 161 x 65, centred over the picture area right of the 240-pixel
// settings column, nine tenths down the window.
inline constexpr int kHudWidth = 161;
inline constexpr int kHudHeight = 65;
inline constexpr int kHudDotsAtMaximum = 20;
inline constexpr int kSettingsColumnWidth = 240;

// round((value - min) x 20 / (max - min)) dots; none for an empty range or n <= 0.
inline int HudDotCount(int value, int minValue, int maxValue) {
  if (maxValue == minValue) return 0;
  const double n = RoundHalfEven((static_cast<double>(value) - minValue) * kHudDotsAtMaximum /
                                 (static_cast<double>(maxValue) - minValue));
  return n <= 0 ? 0 : static_cast<int>(std::min(n, 1000.0));
}

inline std::string HudDots(int value, int minValue, int maxValue) {
  return std::string(static_cast<std::size_t>(HudDotCount(value, minValue, maxValue)), '.');
}

struct THudPlace {
  int left = 0, top = 0;
  bool operator==(const THudPlace&) const = default;
};

// Within the main window of `window`'s size.
inline THudPlace HudPlace(const TScreenDimensions& window) {
  return {(window.Width - (kHudWidth + kSettingsColumnWidth)) / 2 + kSettingsColumnWidth,
          (window.Height - kHudHeight) * 9 / 10};
}

// The input box: 212 wide, or the message's width + 20 when that is at least 192.
inline int InputBoxWidth(int messageWidth) { return messageWidth >= 192 ? messageWidth + 20 : 212; }

// After the settings dialog closed.
enum class TSecondMonitorStep { smsNothing, smsClose, smsShow };
inline TSecondMonitorStep SecondMonitorAfterSettings(bool windowVisible, TSecondMonitorMode mode, int screenCount) {
  if (windowVisible) return mode == TSecondMonitorMode::smmOff ? TSecondMonitorStep::smsClose : TSecondMonitorStep::smsNothing;
  return mode != TSecondMonitorMode::smmOff && screenCount > 1 ? TSecondMonitorStep::smsShow
                                                               : TSecondMonitorStep::smsNothing;
}

}  // namespace quintaro
