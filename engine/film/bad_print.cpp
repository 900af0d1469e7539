#include "engine/film/bad_print.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/numeric.h"

namespace quintaro {

namespace {

// Moves one channel right and down by (dx, dy) >= 0: the channel of pixel (x, y) takes what
// pixel (x - dx, y - dy) held. Where that lies before the first column or row, the nearest
// pixel of the picture gives it, so the uncovered edge keeps the picture's colour instead
// of losing the channel (a plain bar of the other channels).
void ShiftChannelFromEdge(Bitmap& image, int dx, int dy, int channel, std::vector<std::uint8_t>& line) {
  const int w = image.Width(), h = image.Height();
  const std::size_t c = static_cast<std::size_t>(image.Channels());
  dx = std::clamp(dx, 0, w - 1);
  dy = std::clamp(dy, 0, h - 1);
  if (dx == 0 && dy == 0) return;
  line.resize(static_cast<std::size_t>(w));
  // Bottom up: every source row (at or above its target) is read before it is overwritten.
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* in = image.Row(std::max(0, y - dy));
    for (int x = 0; x < w; ++x) line[x] = in[c * x + channel];
    std::uint8_t* out = image.Row(y);
    for (int x = 0; x < w; ++x) out[c * x + channel] = line[std::max(0, x - dx)];
  }
}

}  // namespace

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
  std::vector<std::uint8_t> line;
  ShiftChannelFromEdge(image, o.blueX, o.blueY, 0, line);
  ShiftChannelFromEdge(image, o.greenX, o.greenY, 1, line);
}

}  // namespace quintaro
