#include "engine/geometry/projective_map.h"

#include <cmath>
#include <stdexcept>

namespace quintaro {

namespace {

// The unit square's corners (0,0), (1,0), (1,1), (0,1) to the four points.
Homography SquareToQuad(const std::array<PointD, 4>& q) {
  const double sx = q[0].x - q[1].x + q[2].x - q[3].x;
  const double sy = q[0].y - q[1].y + q[2].y - q[3].y;
  Homography h;
  if (sx == 0.0 && sy == 0.0) {  // a parallelogram: affine
    h.m = {q[1].x - q[0].x, q[2].x - q[1].x, q[0].x,
           q[1].y - q[0].y, q[2].y - q[1].y, q[0].y,
           0.0,             0.0,             1.0};
    return h;
  }
  const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x;
  const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
  const double det = dx1 * dy2 - dx2 * dy1;
  const double g = (sx * dy2 - dx2 * sy) / det;
  const double k = (dx1 * sy - sx * dy1) / det;
  h.m = {q[1].x - q[0].x + g * q[1].x, q[3].x - q[0].x + k * q[3].x, q[0].x,
         q[1].y - q[0].y + g * q[1].y, q[3].y - q[0].y + k * q[3].y, q[0].y,
         g,                            k,                            1.0};
  return h;
}

}  // namespace

ProjectiveMap::ProjectiveMap(double right, double bottom, const std::array<PointD, 4>& corners) {
  if (!(right > 0.0) || !(bottom > 0.0))
    throw std::invalid_argument("ProjectiveMap: the rectangle must have a positive size");
  // Rectangle to unit square, then unit square to the quadrilateral.
  const Homography s = SquareToQuad(corners);
  const auto& a = s.m;
  forward_.m = {a[0] / right, a[1] / bottom, a[2],
                a[3] / right, a[4] / bottom, a[5],
                a[6] / right, a[7] / bottom, a[8]};

  // The inverse up to a factor: the adjugate, normalised so the bottom-right entry is 1
  // where it can be (an affine map then stays exactly affine).
  const auto& f = forward_.m;
  std::array<double, 9> adj = {
      f[4] * f[8] - f[5] * f[7], f[2] * f[7] - f[1] * f[8], f[1] * f[5] - f[2] * f[4],
      f[5] * f[6] - f[3] * f[8], f[0] * f[8] - f[2] * f[6], f[2] * f[3] - f[0] * f[5],
      f[3] * f[7] - f[4] * f[6], f[1] * f[6] - f[0] * f[7], f[0] * f[4] - f[1] * f[3]};
  const double det = f[0] * adj[0] + f[1] * adj[3] + f[2] * adj[6];
  reverse_valid_ = std::isfinite(det) && det != 0.0;
  const double n = adj[8] != 0.0 ? adj[8] : det;
  for (int i = 0; i < 9; ++i) reverse_.m[i] = adj[i] / n;
}

}  // namespace quintaro
