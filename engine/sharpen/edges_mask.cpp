/*
 * Turns a picture into a soft grey mask of its edges. BuildEdgesMask works on its own colour copy
 * through edge detection, two brightenings and a blur, and only at the end reduces it to one
 * channel with AverageGrayscale, which splits colour pictures into row bands.
 */
#include "engine/sharpen/edges_mask.h"

#include <cstring>

#include "engine/filters/threaded_filters.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/row_bands.h"
#include "platform/imageops/sobel.h"

namespace quintaro {

namespace {

// The three channels weigh the same and the division truncates: 10, 20 and 31 give 61 / 3 = 20.
void AverageGrayscaleRows(const Bitmap& source, Bitmap& dest, RowRange rows) {
  const int width = source.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* s = source.Row(y);
    std::uint8_t* d = dest.Row(y);
    for (int x = 0; x < width; ++x, s += 3)
      d[x] = static_cast<std::uint8_t>((s[0] + s[1] + s[2]) / 3);
  }
}

}  // namespace

void AverageGrayscale(const Bitmap& source, Bitmap& dest) {
  if (&source == &dest && source.IsGray()) return;
  if (dest.Width() != source.Width() || dest.Height() != source.Height() || !dest.IsGray() ||
      &source == &dest)
    dest = Bitmap::Uninitialized(source.Width(), source.Height(), PixelFormat::Gray8);
  if (source.IsGray()) {
    // Averaging three equal channels would give the same value, so grey bytes are copied as they
    // are.
    if (!source.Empty()) std::memcpy(dest.Data(), source.Data(), source.SizeBytes());
    return;
  }
  ForEachRowBand(source.Width(), source.Height(),
                 [&](RowRange rows) { AverageGrayscaleRows(source, dest, rows); });
}

Bitmap BuildEdgesMask(const Bitmap& image, double blurRadius, T8IEBitmapArray& scratch) {
  Bitmap edges = image;
  SobelEdges(edges);
  AdjustBrightnessContrastSaturation(edges, {150, 0, 0});
  // The blur sits between the brightenings: it spreads edges that are already lifted, and the
  // second brightening lifts the softened result again.
  ThreadedBlur(edges, blurRadius, scratch);
  AdjustBrightnessContrastSaturation(edges, {200, 0, 0});
  Bitmap mask;
  AverageGrayscale(edges, mask);
  return mask;
}

}  // namespace quintaro
