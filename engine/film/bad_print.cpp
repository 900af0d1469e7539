/*
 * Misregisters the blue and green planes of a colour picture by offsets drawn from a freshly
 * seeded generator, leaving red in place as the reference.
 */
#include "engine/film/bad_print.h"

#include "platform/imageops/shift_channel.h"
#include "platform/numeric.h"

namespace quintaro {

BadPrintOffsets DrawBadPrintOffsets(LomoRandom& random, std::uint32_t seed, int width) {
  random.Seed(seed);
  // Halves go to the even number: width 250 gives 2, and widths up to 50 give 0.
  const int range = static_cast<int>(RoundHalfEven(width / 100.0));
  BadPrintOffsets offsets;
  // The draws share one sequence, so reordering them changes the result for a given seed.
  offsets.blueY = random.Random(range);
  offsets.blueX = random.Random(range);
  offsets.greenY = random.Random(range);
  offsets.greenX = random.Random(range);
  return offsets;
}

void ApplyBadPrint(Bitmap& image, LomoRandom& random, std::uint32_t seed) {
  if (image.Empty() || image.IsGray()) return;
  const BadPrintOffsets o = DrawBadPrintOffsets(random, seed, image.Width());
  // Blue and green move right and down; the uncovered edge keeps the picture's colour.
  ShiftChannel(image, o.blueX, o.blueY, 0, ShiftEdge::Repeat);
  ShiftChannel(image, o.greenX, o.greenY, 1, ShiftEdge::Repeat);
}

}  // namespace quintaro
