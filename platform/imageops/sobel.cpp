/*
 * Replaces each channel value by the strength of its Sobel gradient over the 3 x 3 square around
 * it. SobelEdgesRows checks its target and clips the rows; SobelEdges filters into a fresh bitmap
 * and then adopts it. Both run EdgesOfRows, which only reads the source, so bands can work side by
 * side.
 */
#include "platform/imageops/sobel.h"

#include <algorithm>
#include <cmath>

#include "platform/imageops/row_bands.h"
#include "platform/imageops/pixel_math.h"

namespace quintaro {

namespace {
void CheckTarget(const Bitmap& source, const Bitmap& target) {
  if (source.Width() != target.Width() || source.Height() != target.Height() ||
      source.Format() != target.Format())
    throw ImageError("SobelEdgesRows: the target must have the source's size and format");
  // Row y + 1 still needs the unfiltered row y, so the output cannot go into the source.
  if (&source == &target) throw ImageError("SobelEdgesRows: the target must not be the source");
}

void EdgesOfRows(const Bitmap& source, Bitmap& target, RowRange rows) {
  const int w = source.Width(), h = source.Height(), c = source.Channels();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* up = source.Row(std::max(y - 1, 0));
    const std::uint8_t* mid = source.Row(y);
    const std::uint8_t* down = source.Row(std::min(y + 1, h - 1));
    std::uint8_t* out = target.Row(y);
    for (int x = 0; x < w; ++x) {
      // Byte offsets of the left, middle and right pixel; at the border the pixel stands in for
      // its missing neighbour, so a picture one pixel wide has gx = 0.
      const int l = std::max(x - 1, 0) * c, m = x * c, r = std::min(x + 1, w - 1) * c;
      for (int ch = 0; ch < c; ++ch) {
        const int gx = (up[r + ch] + 2 * mid[r + ch] + down[r + ch]) - (up[l + ch] + 2 * mid[l + ch] + down[l + ch]);
        const int gy = (down[l + ch] + 2 * down[m + ch] + down[r + ch]) - (up[l + ch] + 2 * up[m + ch] + up[r + ch]);
        // A step from 0 to 200 between the left and right columns gives gx = 800 and gy = 0, hence
        // 200. With gx = 1020 and gy = 510 the result is about 285, so the clamp is needed.
        out[m + ch] = FastToByteRange(std::sqrt(static_cast<double>(gx * gx + gy * gy)) / 4.0);
      }
    }
  }
}
}  // namespace

void SobelEdgesRows(const Bitmap& source, Bitmap& target, RowRange rows) {
  CheckTarget(source, target);
  EdgesOfRows(source, target, ClipRows(rows, source.Height()));
}

void SobelEdges(Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  // The pixels may start unset because the bands together write every row.
  Bitmap out = Bitmap::Uninitialized(bitmap.Width(), bitmap.Height(), bitmap.Format());
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) { EdgesOfRows(bitmap, out, rows); });
  AdoptPixels(bitmap, std::move(out));
}

}  // namespace quintaro
