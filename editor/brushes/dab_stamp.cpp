/*
 * Builds the square of bytes for a round dab in two steps. ValuesByDistance first fills a table
 * indexed by squared distance, calling the formula only where it needs to find the ends of runs;
 * the TDabStamp constructor then looks up one quarter of the square in that table and mirrors it.
 */
#include "editor/brushes/dab_stamp.h"

#include <algorithm>
#include <cstring>

namespace quintaro {

// For last = 10 and a value of 5 up to d2 = 6, the steps try 1, 3 and 7; 7 differs, and halving
// between 3 and 7 tries 5 and 6, so the run is 0..6 and the next starts at 7. A value that came
// back after a change could be missed, hence the need for monotone input.
std::vector<std::uint8_t> ValuesByDistance(long long last, const std::function<int(long long d2)>& value) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(last + 1));
  long long start = 0;
  while (start <= last) {
    const int v = value(start);
    // The run of v: `same` holds v, `other` is past the run (or past the end).
    long long same = start, step = 1, other = last + 1;
    while (same + step <= last) {
      if (value(same + step) != v) {
        other = same + step;
        break;
      }
      same += step;
      step *= 2;
    }
    while (other - same > 1) {
      const long long mid = same + (other - same) / 2;
      (value(mid) == v ? same : other) = mid;
    }
    std::memset(out.data() + start, std::clamp(v, 0, 255), static_cast<std::size_t>(same - start + 1));
    start = same + 1;
  }
  return out;
}

TDabStamp::TDabStamp(int radius, bool inclusive, std::uint8_t outside, const std::function<int(long long d2)>& value)
    : radius_(std::max(0, radius)) {
  const int side = 2 * radius_ + 1;
  const long long r2 = static_cast<long long>(radius_) * radius_;
  const std::vector<std::uint8_t> byDistance = ValuesByDistance(r2, value);
  values_.assign(static_cast<std::size_t>(side) * side, outside);
  std::vector<std::uint8_t> half(radius_ + 1);
  for (int dy = 0; dy <= radius_; ++dy) {
    const long long dy2 = static_cast<long long>(dy) * dy;
    for (int dx = 0; dx <= radius_; ++dx) {
      const long long d2 = dy2 + static_cast<long long>(dx) * dx;
      // The distance is tested before the lookup because corners reach 2 * R^2, while the table
      // ends at R^2.
      half[dx] = (inclusive ? d2 <= r2 : d2 < r2) ? byDistance[d2] : outside;
    }
    // The quarter, mirrored to the four quadrants.
    std::uint8_t* below = values_.data() + static_cast<std::size_t>(radius_ + dy) * side;
    std::uint8_t* above = values_.data() + static_cast<std::size_t>(radius_ - dy) * side;
    for (int dx = 0; dx <= radius_; ++dx) below[radius_ + dx] = below[radius_ - dx] = half[dx];
    std::memcpy(above, below, side);
  }
}

}  // namespace quintaro
