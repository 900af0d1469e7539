#pragma once
// A row of values that depend only on the distance |dx| from a dab's centre column: each is
// worked out once and copied to its mirror across the centre.

#include <algorithm>

namespace quintaro {

// The row holds dx = first .. first + count - 1. `compute(index, dx, n)` works out n values
// from row index `index` (dx its column distance); `copy(to, from)` copies one value within
// the row. The columns from the centre on are worked out, those left of it copied from their
// mirror where it lies in the row, and the rest worked out.
template <typename Compute, typename Copy>
void MirroredRow(int first, int count, Compute compute, Copy copy) {
  const int last = first + count - 1;
  if (first >= 0 || last <= 0) {
    compute(0, first, count);
    return;
  }
  const int centre = -first;  // the index of dx = 0
  compute(centre, 0, count - centre);
  const int mirrored = std::max(0, centre - last);  // from here on -dx <= last
  if (mirrored > 0) compute(0, first, mirrored);
  for (int i = mirrored; i < centre; ++i) copy(i, 2 * centre - i);
}

}  // namespace quintaro
