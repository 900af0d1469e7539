/*
 * Builds the per-radius tables that dabs read. TCircleRows fixes the span and start of each row,
 * the derived constructors size their arrays from it and fill the rows, and the two lookup
 * functions keep finished tables per thread.
 */
#include "editor/brushes/dab_tables.h"

#include <cmath>

#include "editor/brushes/dab_rows.h"
#include "editor/brushes/kept_per_thread.h"
#include "editor/brushes/paint_rows.h"

namespace quintaro {

// For radius 5 and dy = 3 the room is 16 and the span 4; without `inclusive` the column at exactly
// the radius is dropped, giving 3. The integer loops correct a square root that rounding put off
// by one.
int CircleSpan(int dy, int radius, bool inclusive) {
  const long long room = static_cast<long long>(radius) * radius - static_cast<long long>(dy) * dy;
  if (room < 0) return -1;
  int span = static_cast<int>(std::sqrt(static_cast<double>(room)));
  while (static_cast<long long>(span + 1) * (span + 1) <= room) ++span;
  while (static_cast<long long>(span) * span > room) --span;
  if (!inclusive && static_cast<long long>(span) * span == room) --span;
  return span;
}

// Rows are packed without gaps: radius 5 has spans 4, 4, 4, 3, 2 and -1, so the starts are 0, 9,
// 18, 27, 34 and 39.
TCircleRows::TCircleRows(int radius) : radius_(radius), spans_(radius + 1), starts_(radius + 1) {
  for (int dy = 0; dy <= radius; ++dy) {
    // Outside the circle F is not positive and blur painting leaves the mask alone.
    spans_[dy] = CircleSpan(dy, radius, false);
    starts_[dy] = size_;
    if (spans_[dy] >= 0) size_ += static_cast<std::size_t>(2 * spans_[dy] + 1);
  }
}

TFallTable::TFallTable(int radius) : TCircleRows(radius), values_(Size()) {
  const double q = 400.0 / radius;
  for (int dy = 0; dy <= radius; ++dy)
    if (Span(dy) >= 0) FallRow(values_.data() + Start(dy), -Span(dy), 2 * Span(dy) + 1, static_cast<double>(dy) * dy, q);
}

// The reference holds until this thread has asked for two other radii, when the table is dropped.
const TFallTable& FallTableFor(int radius) {
  return KeptPerThread<int, TFallTable, 2>(radius, [radius] { return TFallTable(radius); });
}

TBlurTable::TBlurTable(int radius) : TCircleRows(radius), t_(Size()), keep_(Size()) {
  const double r2 = static_cast<double>(radius) * radius;
  for (int dy = 0; dy <= radius; ++dy)
    if (Span(dy) >= 0)
      BlurRatios(t_.data() + Start(dy), keep_.data() + Start(dy), -Span(dy), 2 * Span(dy) + 1,
                 static_cast<double>(dy) * dy, r2);
}

const TBlurTable& BlurTableFor(int radius) {
  return KeptPerThread<int, TBlurTable, 2>(radius, [radius] { return TBlurTable(radius); });
}

}  // namespace quintaro
