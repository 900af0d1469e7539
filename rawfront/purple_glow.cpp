#include "rawfront/purple_glow.h"

#include "platform/imageops/row_bands.h"
#include "rawfront/rgb_to_hue.h"

namespace quintaro {

void RemovePurpleGlowRow(std::uint8_t* row, int count) {
  for (int x = 0; x < count; ++x, row += 3) {
    const int c = (row[2] + row[0]) / 2;
    // Most pixels are darker than the level: the hue is only worked out for the rest.
    if (c <= kPurpleGlowLevel) continue;
    const int hue = rawfront::RGBToHue(row[2], row[1], row[0]);
    if (hue <= 10 || hue > 250) row[0] = row[1] = row[2] = static_cast<std::uint8_t>(c);
  }
}

void RemovePurpleGlow(Bitmap& bitmap) {
  if (bitmap.IsGray() || bitmap.Empty()) return;
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) RemovePurpleGlowRow(bitmap.Row(y), bitmap.Width());
  });
}

}  // namespace quintaro
