#pragma once
// Moves one channel of every pixel by (dx, dy): afterwards that channel of pixel (x, y)
// holds what pixel (x - dx, y - dy) held, and pixels with no source inside the picture get
// `fill` in that channel. The other channels and the alpha plane stay. Channel 0 is blue,
// 1 green, 2 red; a grey bitmap has channel 0 only. Offsets of any size are safe (an
// offset past the picture fills the whole channel).

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// Throws ImageError for a channel the bitmap does not have.
void ShiftChannel(Bitmap& bitmap, int dx, int dy, int channel, std::uint8_t fill);

}  // namespace quintaro
