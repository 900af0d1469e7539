/*
 * Rewrites the red byte of strongly red pixels in place; each pixel is judged from its own three
 * bytes alone, so row bands need nothing from each other.
 */
#include "platform/imageops/red_eye.h"

#include <algorithm>

#include "platform/imageops/row_bands.h"

namespace quintaro {

void RemoveRedEyes(Bitmap& bitmap) {
  if (bitmap.IsGray()) return;
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::uint8_t* p = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
        const int b = p[0], g = p[1], r = p[2];
        // With b = 40, g = 60, r = 130: 130 > 120, so red becomes 50.
        if (r >= kRedEyeMinimumRed && r > 2 * std::max(g, b)) p[2] = static_cast<std::uint8_t>((g + b) / 2);
      }
    }
  });
}

}  // namespace quintaro
