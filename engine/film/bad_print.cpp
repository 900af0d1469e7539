#include "engine/film/bad_print.h"

#include "platform/imageops/shift_channel.h"
#include "platform/numeric.h"

namespace quintaro {

BadPrintOffsets DrawBadPrintOffsets(LomoRandom& random, std::uint32_t seed, int width) {
  random.Seed(seed);
  const int range = static_cast<int>(RoundHalfEven(width / 100.0));
  BadPrintOffsets offsets;
  offsets.blueY = random.Random(range);
  offsets.blueX = random.Random(range);
  offsets.greenY = random.Random(range);
  offsets.greenX = random.Random(range);
  return offsets;
}

void ApplyBadPrint(Bitmap& image, LomoRandom& random, std::uint32_t seed) {
  if (image.Empty() || image.IsGray()) return;
  const BadPrintOffsets o = DrawBadPrintOffsets(random, seed, image.Width());
  ShiftChannel(image, o.blueX, o.blueY, 0, 0);
  ShiftChannel(image, o.greenX, o.greenY, 1, 0);
}

}  // namespace quintaro
