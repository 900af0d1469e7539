#pragma once
// A rectangle on the screen as the windows of the editor place themselves by it.

#include <cstdint>

namespace quintaro {

struct TScreenDimensions {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Bottom = 0;  // Top + Height
  std::int32_t Right = 0;   // Left + Width

  static constexpr TScreenDimensions FromRect(std::int32_t left, std::int32_t top, std::int32_t width,
                                              std::int32_t height) {
    return {left, top, width, height, top + height, left + width};
  }
  bool operator==(const TScreenDimensions&) const = default;
};

}  // namespace quintaro
