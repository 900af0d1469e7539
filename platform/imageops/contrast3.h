#pragma once
// Contrast3: a contrast change of single channels around the level 100. With the change
// c limited to -255..255,
//   f = c / 50 + 1                     for c >= 0,
//   f = 1 / (5 - (c + 100) / 25)       for c < 0,
// each value v of a chosen channel becomes clamp(round((v - 100) * f + 100), 0, 255),
// rounding half to even. Change 0 leaves the channel unchanged. On a grey bitmap the
// grey value is the channel, whichever channel is chosen. Alpha is left as it is.

#include <array>
#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// Byte order within a colour pixel: 0 blue, 1 green, 2 red.
enum class Channel : int { Blue = 0, Green = 1, Red = 2 };

// The mapping of one channel's values for a change (prepared once per call).
std::array<std::uint8_t, 256> Contrast3Table(int change);

void Contrast3(Bitmap& bitmap, int change, Channel channel);
// All three channels.
void Contrast3(Bitmap& bitmap, int change);

}  // namespace quintaro
