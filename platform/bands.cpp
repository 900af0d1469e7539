/*
 * Computes row ranges from a picture height and a band number by integer division; a height of 0
 * or less gives an empty range.
 */
#include "platform/bands.h"

#include <algorithm>

namespace quintaro {

namespace {
RowRange Clipped(int begin, int end, int height) {
  begin = std::clamp(begin, 0, height);
  end = std::clamp(end, begin, height);
  return {begin, end};
}
}  // namespace

RowRange StageBandRows(int height, int band) {
  if (height <= 0) return {0, 0};
  if (band == 0) return {0, height};
  const int h = height / kStageBands;
  // Below 8 rows h is 0, so bands 1 to 7 are empty and band 8 holds the whole picture.
  if (band < kStageBands) return Clipped((band - 1) * h, band * h, height);
  return Clipped((kStageBands - 1) * h, height, height);
}

RowRange MergeBandRows(int height, int band) {
  if (height <= 0) return {0, 0};
  const int h = height / kStageBands;
  if (band <= 1) return Clipped(0, h + 1, height);
  if (band < kStageBands) return Clipped((band - 1) * h + 1, band * h + 1, height);
  return Clipped((kStageBands - 1) * h + 1, height, height);
}

RowRange EvenBandRows(int height, int count, int band) {
  if (height <= 0 || count <= 0 || band < 0 || band >= count) return {0, 0};
  const int base = height / count;
  const int extra = height % count;
  // Taller bands before this one each shift it by a row: 10 rows in 4 bands begin at 0, 3, 6 and
  // 8.
  const int begin = band * base + std::min(band, extra);
  return {begin, begin + base + (band < extra ? 1 : 0)};
}

}  // namespace quintaro
