#pragma once
// The fall of a paint dab, F = 400 - d * 400 / R at distance d from its centre, on every row of
// its circle, worked out once per radius: a stroke lays many dabs of one radius, and each then
// only reads its rows.

#include <cstddef>
#include <vector>

namespace quintaro {

// The columns of row dy whose distance from the centre is below (or, `inclusive`, at most)
// the radius: |dx| <= span; -1 when there are none.
int CircleSpan(int dy, int radius, bool inclusive);

class TFallTable {
 public:
  explicit TFallTable(int radius);

  int Radius() const { return radius_; }
  // The columns of row dy (0..R) inside the circle: |dx| <= Span(dy), -1 for none.
  int Span(int dy) const { return spans_[dy]; }
  // F of row dy from column -Span(dy) to Span(dy).
  const double* Row(int dy) const { return values_.data() + starts_[dy]; }

 private:
  int radius_;
  std::vector<int> spans_;
  std::vector<std::size_t> starts_;
  std::vector<double> values_;
};

// The table of `radius`, kept by the calling thread with those of its last few radii.
const TFallTable& FallTableFor(int radius);

}  // namespace quintaro
