#pragma once
// The bad print: the blue and the green channel moved right and down by up to 1 % of the
// width; the edge they uncover takes that channel from the nearest pixel of the picture, so
// no coloured bar appears there. The offsets are drawn after seeding with the source, so one
// photograph always misprints the same way.

#include <cstdint>

#include "engine/film/random_generator.h"
#include "platform/bitmap.h"

namespace quintaro {

// (dx, dy) of the blue and of the green channel.
struct BadPrintOffsets {
  int blueX = 0, blueY = 0, greenX = 0, greenY = 0;
  friend bool operator==(const BadPrintOffsets&, const BadPrintOffsets&) = default;
};

// Seeds, then draws a, b, c, d = Random(round(W/100)) in turn: blue moves by (b, a), green
// by (d, c).
BadPrintOffsets DrawBadPrintOffsets(LomoRandom& random, std::uint32_t seed, int width);

void ApplyBadPrint(Bitmap& image, LomoRandom& random, std::uint32_t seed);

}  // namespace quintaro
