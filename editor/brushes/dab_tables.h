#pragma once
// What a dab works out per distance from its centre on every row of its circle, once per
// radius: the fall of a paint dab and the mix of blur painting. A stroke lays many dabs of one
// radius, and each then only reads its rows.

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

// Blur painting's mix, t = d^2 / R^2 and keep = 1 - t, on every row of a dab's circle, worked
// out once per radius like the fall.
class TBlurTable {
 public:
  explicit TBlurTable(int radius);

  int Radius() const { return radius_; }
  // The columns of row dy (0..R) inside the circle: |dx| <= Span(dy), -1 for none.
  int Span(int dy) const { return spans_[dy]; }
  // t and keep of row dy from column -Span(dy) to Span(dy).
  const double* T(int dy) const { return t_.data() + starts_[dy]; }
  const double* Keep(int dy) const { return keep_.data() + starts_[dy]; }

 private:
  int radius_;
  std::vector<int> spans_;
  std::vector<std::size_t> starts_;
  std::vector<double> t_, keep_;
};

const TBlurTable& BlurTableFor(int radius);

}  // namespace quintaro
