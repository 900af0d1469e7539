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

// The rows of a dab's circle, by their distance dy (0..R) from the centre row: the columns
// |dx| <= Span(dy) inside the circle (-1 for none), laid out one after the other in a table
// of per-pixel values.
class TCircleRows {
 public:
  explicit TCircleRows(int radius);

  int Radius() const { return radius_; }
  int Span(int dy) const { return spans_[dy]; }

 protected:
  // Where row dy starts in the table, and the table's length.
  std::size_t Start(int dy) const { return starts_[dy]; }
  std::size_t Size() const { return size_; }

 private:
  int radius_;
  std::vector<int> spans_;
  std::vector<std::size_t> starts_;
  std::size_t size_ = 0;
};

class TFallTable : public TCircleRows {
 public:
  explicit TFallTable(int radius);

  // F of row dy from column -Span(dy) to Span(dy).
  const double* Row(int dy) const { return values_.data() + Start(dy); }

 private:
  std::vector<double> values_;
};

// The table of `radius`, kept by the calling thread with those of its last few radii.
const TFallTable& FallTableFor(int radius);

// Blur painting's mix, t = d^2 / R^2 and keep = 1 - t, on every row of a dab's circle, worked
// out once per radius like the fall.
class TBlurTable : public TCircleRows {
 public:
  explicit TBlurTable(int radius);

  // t and keep of row dy from column -Span(dy) to Span(dy).
  const double* T(int dy) const { return t_.data() + Start(dy); }
  const double* Keep(int dy) const { return keep_.data() + Start(dy); }

 private:
  std::vector<double> t_, keep_;
};

const TBlurTable& BlurTableFor(int radius);

}  // namespace quintaro
