#pragma once
// Rows handed out in chunks, in order, to the bands of one RunBands call: a band that
// other programs slow down simply takes fewer chunks. Only for work whose result for a
// row does not depend on which band computed it.

#include <algorithm>
#include <atomic>

#include "platform/bands.h"

namespace quintaro {

class RowChunks {
 public:
  // About `perBand` chunks for each of `bands` bands, at least one row each.
  RowChunks(int height, int bands, int perBand = 8)
      : height_(height), chunk_(std::max(1, height / std::max(1, bands * perBand))) {}

  // The next chunk, or false when every row has been handed out.
  bool Next(RowRange& rows) {
    const int begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
    if (begin >= height_) return false;
    rows = {begin, std::min(height_, begin + chunk_)};
    return true;
  }

 private:
  const int height_;
  const int chunk_;
  std::atomic<int> next_{0};
};

}  // namespace quintaro
