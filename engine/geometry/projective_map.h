#pragma once
// The planar projective map that takes the corners of the rectangle (0, 0)-(right,
// bottom), in the order top-left, top-right, bottom-right, bottom-left, to four given
// points: Transform maps rectangle points to the quadrilateral, ReverseTransform maps
// quadrilateral points back to the rectangle.

#include <array>

namespace quintaro {

struct PointD {
  double x = 0.0;
  double y = 0.0;
};

// x' = (m[0] x + m[1] y + m[2]) / w, y' = (m[3] x + m[4] y + m[5]) / w,
// w = m[6] x + m[7] y + m[8]. Scaling all nine by one factor gives the same map.
struct Homography {
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

  // No division needed: the bottom row is (0, 0, 1).
  bool Affine() const { return m[6] == 0.0 && m[7] == 0.0 && m[8] == 1.0; }
  PointD Apply(double x, double y) const {
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
  }
};

class ProjectiveMap {
 public:
  // `right` and `bottom` must be positive; throws std::invalid_argument otherwise.
  ProjectiveMap(double right, double bottom, const std::array<PointD, 4>& corners);

  const Homography& Forward() const { return forward_; }
  // Not valid when the quadrilateral is degenerate (three corners in a line).
  const Homography& Reverse() const { return reverse_; }
  bool ReverseValid() const { return reverse_valid_; }

  PointD Transform(double x, double y) const { return forward_.Apply(x, y); }
  PointD ReverseTransform(double x, double y) const { return reverse_.Apply(x, y); }

 private:
  Homography forward_;
  Homography reverse_;
  bool reverse_valid_ = false;
};

}  // namespace quintaro
