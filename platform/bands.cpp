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

}  // namespace quintaro
