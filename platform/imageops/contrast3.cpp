/*
 * Builds a 256-entry lookup table for the change and replaces channel bytes through it, band by
 * band, so the floating-point formula runs per byte value rather than per pixel.
 */
#include "platform/imageops/contrast3.h"

#include <algorithm>

#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

std::array<std::uint8_t, 256> Contrast3Table(int change) {
  const int c = std::clamp(change, -255, 255);
  // Both branches meet at factor 1, and for c < 0 the divisor stays between 1.04 and 11.2, so it
  // can't reach zero. With c = 50 the factor is 2 and v = 120 becomes 140.
  const double f = c >= 0 ? c / 50.0 + 1.0 : 1.0 / (5.0 - (c + 100) / 25.0);
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = c == 0 ? static_cast<std::uint8_t>(v) : ToByteRange((v - 100) * f + 100);
  return table;
}

namespace {
// first and step select the channel bytes: (channel, 3) in colour, (0, 1) in grey.
void Apply(Bitmap& bitmap, int change, int first, int step) {
  if (bitmap.Empty() || std::clamp(change, -255, 255) == 0) return;
  const std::array<std::uint8_t, 256> table = Contrast3Table(change);
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::uint8_t* row = bitmap.Row(y);
      for (std::size_t i = first; i < bitmap.Stride(); i += step) row[i] = table[row[i]];
    }
  });
}
}  // namespace

void Contrast3(Bitmap& bitmap, int change, Channel channel) {
  if (bitmap.IsGray())
    Apply(bitmap, change, 0, 1);
  else
    Apply(bitmap, change, static_cast<int>(channel), 3);
}

void Contrast3(Bitmap& bitmap, int change) {
  Apply(bitmap, change, 0, 1);
}

}  // namespace quintaro
