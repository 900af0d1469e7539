/*
 * Turns purple pixels nearly grey in place. Each pixel depends only on itself, so the rows can be
 * split into bands that run side by side.
 */
#include "engine/sharpen/purple_fringe.h"

#include "engine/colour/hue.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

void RemovePurpleFringeRow(std::uint8_t* bgr, int count) {
  for (int x = 0; x < count; ++x, bgr += 3) {
    int b = bgr[0], g = bgr[1], r = bgr[2];
    const int hue = RGBToHue(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b));
    if (hue < 250) continue;
    // Each average reads the channels already replaced, so the order matters: B 200, G 50, R 150
    // gives R 133, then G 127, then B 153.
    r = (r + g + b) / 3;
    g = (r + g + b) / 3;
    b = (r + g + b) / 3;
    bgr[0] = static_cast<std::uint8_t>(b);
    bgr[1] = static_cast<std::uint8_t>(g);
    bgr[2] = static_cast<std::uint8_t>(r);
  }
}

void RemovePurpleFringe(Bitmap& bitmap) {
  if (bitmap.IsGray()) return;
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) RemovePurpleFringeRow(bitmap.Row(y), bitmap.Width());
  });
}

}  // namespace quintaro
