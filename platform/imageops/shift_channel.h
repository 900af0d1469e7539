#pragma once
// Moves one channel of every pixel by (dx, dy): afterwards that channel of pixel (x, y)
// holds what pixel (x - dx, y - dy) held. Pixels with no source inside the picture get
// `fill` in that channel (ShiftEdge::Fill), or what the nearest pixel of the picture's edge
// held (ShiftEdge::Repeat: the uncovered edge keeps the picture's colour instead of losing
// the channel). The other channels and the alpha plane stay. Channel 0 is blue, 1 green,
// 2 red; a grey bitmap has channel 0 only. Offsets of any size are safe (an offset past the
// picture fills the whole channel, or repeats the edge over it).

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

enum class ShiftEdge { Fill, Repeat };

// Throws ImageError for a channel the bitmap does not have.
void ShiftChannel(Bitmap& bitmap, int dx, int dy, int channel, ShiftEdge edge, std::uint8_t fill = 0);

}  // namespace quintaro
