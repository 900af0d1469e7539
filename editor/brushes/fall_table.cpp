/*
 * Works out the fall of a paint dab for a whole circle and keeps the finished tables per thread.
 * The constructor first lays out the rows with CircleSpan, then fills them through FallRow;
 * FallTableFor hands out a kept table or builds a new one.
 */
#include "editor/brushes/fall_table.h"

#include <cmath>
#include <list>

#include "editor/brushes/paint_rows.h"

namespace quintaro {

int CircleSpan(int dy, int radius, bool inclusive) {
  const long long room = static_cast<long long>(radius) * radius - static_cast<long long>(dy) * dy;
  if (room < 0) return -1;
  int span = static_cast<int>(std::sqrt(static_cast<double>(room)));
  while (static_cast<long long>(span + 1) * (span + 1) <= room) ++span;
  while (static_cast<long long>(span) * span > room) --span;
  if (!inclusive && static_cast<long long>(span) * span == room) --span;
  return span;
}

// Takes two passes, since the length of the value array is known only once each row has its span.
// For radius 0 no row has columns, so q is not used.
TFallTable::TFallTable(int radius) : radius_(radius), spans_(radius + 1), starts_(radius + 1) {
  std::size_t size = 0;
  for (int dy = 0; dy <= radius; ++dy) {
    // Outside the circle F is not positive: no way of painting raises a pixel there.
    spans_[dy] = CircleSpan(dy, radius, false);
    starts_[dy] = size;
    if (spans_[dy] >= 0) size += static_cast<std::size_t>(2 * spans_[dy] + 1);
  }
  values_.resize(size);
  const double q = 400.0 / radius;
  for (int dy = 0; dy <= radius; ++dy)
    if (spans_[dy] >= 0)
      FallRow(values_.data() + starts_[dy], -spans_[dy], 2 * spans_[dy] + 1, static_cast<double>(dy) * dy, q);
}

const TFallTable& FallTableFor(int radius) {
  constexpr std::size_t kKept = 2;
  thread_local std::list<TFallTable> kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->Radius() == radius) {
      // Moves the node to the front without copying the table, so references to it stay good and
      // the least recently used one is at the back.
      kept.splice(kept.begin(), kept, it);
      return kept.front();
    }
  kept.emplace_front(radius);
  if (kept.size() > kKept) kept.pop_back();
  return kept.front();
}

}  // namespace quintaro
