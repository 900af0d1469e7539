#pragma once
// Channel removal and the colour boost, the last two colour steps.

#include <cstdint>

namespace quintaro {

struct ChannelRemoval {
  bool red = false, green = false, blue = false;
  bool Any() const { return red || green || blue; }
};

// Sets the removed channels of `count` pixels (bytes blue, green, red) to 0.
void RemoveChannelsRow(const ChannelRemoval& removal, std::uint8_t* bgr, int count);

// Each channel moves away from the other two: c' = 2c - (sum of the others) div 2, clamped.
// Greys stay as they are.
void ColourBoostRow(std::uint8_t* bgr, int count);

}  // namespace quintaro
