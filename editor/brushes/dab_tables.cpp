#include "editor/brushes/dab_tables.h"

#include <cmath>
#include <list>

#include "editor/brushes/dab_rows.h"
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

namespace {

// The rows' spans and where each row starts in a table of their values; returns the size.
std::size_t LayOutRows(int radius, std::vector<int>& spans, std::vector<std::size_t>& starts) {
  std::size_t size = 0;
  for (int dy = 0; dy <= radius; ++dy) {
    // Outside the circle F is not positive and blur painting leaves the mask alone.
    spans[dy] = CircleSpan(dy, radius, false);
    starts[dy] = size;
    if (spans[dy] >= 0) size += static_cast<std::size_t>(2 * spans[dy] + 1);
  }
  return size;
}

// The tables of this thread's last radii, newest first.
template <typename Table>
const Table& KeptTable(int radius) {
  constexpr std::size_t kKept = 2;
  thread_local std::list<Table> kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->Radius() == radius) {
      kept.splice(kept.begin(), kept, it);
      return kept.front();
    }
  kept.emplace_front(radius);
  if (kept.size() > kKept) kept.pop_back();
  return kept.front();
}

}  // namespace

TFallTable::TFallTable(int radius) : radius_(radius), spans_(radius + 1), starts_(radius + 1) {
  values_.resize(LayOutRows(radius, spans_, starts_));
  const double q = 400.0 / radius;
  for (int dy = 0; dy <= radius; ++dy)
    if (spans_[dy] >= 0)
      FallRow(values_.data() + starts_[dy], -spans_[dy], 2 * spans_[dy] + 1, static_cast<double>(dy) * dy, q);
}

const TFallTable& FallTableFor(int radius) { return KeptTable<TFallTable>(radius); }

TBlurTable::TBlurTable(int radius) : radius_(radius), spans_(radius + 1), starts_(radius + 1) {
  const std::size_t size = LayOutRows(radius, spans_, starts_);
  t_.resize(size);
  keep_.resize(size);
  const double r2 = static_cast<double>(radius) * radius;
  for (int dy = 0; dy <= radius; ++dy)
    if (spans_[dy] >= 0)
      BlurRatios(t_.data() + starts_[dy], keep_.data() + starts_[dy], -spans_[dy], 2 * spans_[dy] + 1,
                 static_cast<double>(dy) * dy, r2);
}

const TBlurTable& BlurTableFor(int radius) { return KeptTable<TBlurTable>(radius); }

}  // namespace quintaro
