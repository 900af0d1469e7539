/*
 * Splits a picture's rows into bands, runs work over them, and holds two helpers for filters: one
 * swaps in finished pixels, the other limits a row range to the picture.
 */
#include "platform/imageops/row_bands.h"

#include <algorithm>
#include <cstring>

#include "platform/band_runner.h"

namespace quintaro {

std::vector<RowRange> RowBands(int width, int height, RowThreads threads) {
  std::vector<RowRange> bands;
  if (width <= 0 || height <= 0) return bands;
  // The product is taken in size_t so that large sizes cannot overflow int. A 256 x 256 picture
  // has exactly 65536 pixels and is already split.
  if (threads == RowThreads::CallingThread ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) < kInlineRowsPixelLimit) {
    bands.push_back(RowRange{0, height});
    return bands;
  }
  for (int q = 1; q <= kStageBands; ++q) {
    const RowRange rows = StageBandRows(height, q);
    if (!rows.Empty()) bands.push_back(rows);
  }
  return bands;
}

void ForEachRowBand(int width, int height, const std::function<void(RowRange rows)>& work) {
  const std::vector<RowRange> bands = RowBands(width, height);
  RunBands(static_cast<int>(bands.size()), [&](int i) { work(bands[i]); });
}

void AdoptPixels(Bitmap& bitmap, Bitmap&& pixels) {
  // The move below replaces the alpha plane too, so it is copied across first.
  if (bitmap.HasAlpha()) {
    pixels.EnsureAlpha();
    if (bitmap.PixelCount() > 0) std::memcpy(pixels.AlphaRow(0), bitmap.AlphaRow(0), bitmap.PixelCount());
  } else {
    pixels.RemoveAlpha();
  }
  bitmap = std::move(pixels);
}

RowRange ClipRows(RowRange rows, int height) {
  const int begin = std::clamp(rows.begin, 0, std::max(height, 0));
  // Clamping from begin upwards keeps the range from turning negative: 9..2 at height 4 becomes
  // the empty 4..4.
  const int end = std::clamp(rows.end, begin, std::max(height, 0));
  return RowRange{begin, end};
}

}  // namespace quintaro
