/*
 * Turns curve points into a chain of neighbouring integer points by walking each cubic segment
 * with a step that adapts to the grid. SplinePoints supplies each segment with its outer
 * neighbours, and SplineValueAt searches the finished chain for a column.
 */
#include "engine/tones/curve_spline.h"

#include <climits>
#include <cstdlib>

#include "platform/numeric.h"

namespace quintaro {

namespace {

// Far more than any segment on a curve grid needs (a few thousand).
constexpr int kMaxWalkSteps = 1 << 17;
constexpr double kGrowth = 1.1;

struct Vec {
  double x, y;
};

// The limits keep the difference of two rounded coordinates within int.
TPoint Rounded(Vec v) {
  return {RoundToIntClamped(v.x, INT_MIN / 4, INT_MAX / 4),
          RoundToIntClamped(v.y, INT_MIN / 4, INT_MAX / 4)};
}

}  // namespace

void SplineSegmentPoints(TPoint a, TPoint b, TPoint c, TPoint d, double tension,
                         TArrayOfPoint& chain) {
  const double k = (1 - tension) / 2;
  const Vec t1{k * (double(c.X) - a.X), k * (double(c.Y) - a.Y)};
  const Vec t2{k * (double(d.X) - b.X), k * (double(d.Y) - b.Y)};
  auto position = [&](double t) {
    const double t2_ = t * t, t3 = t2_ * t;
    const double h00 = 2 * t3 - 3 * t2_ + 1, h10 = t3 - 2 * t2_ + t, h01 = -2 * t3 + 3 * t2_,
                 h11 = t3 - t2_;
    return Vec{h00 * b.X + h10 * t1.x + h01 * c.X + h11 * t2.x,
               h00 * b.Y + h10 * t1.y + h01 * c.Y + h11 * t2.y};
  };
  double t = 0, step = 1;
  // One off in both directions, so b itself passes as a new neighbour at t = 0.
  TPoint previous{b.X - 1, b.Y - 1};
  // The same point again lengthens the step, a jump is taken back and retried with a shorter one,
  // and a neighbour is kept. From b = (0, 0) to c = (2, 0) with a = b and d = c, t = 1 jumps two
  // columns; four shrinks give t = 0.68 and (1, 0), then t = 1 gives (2, 0).
  for (int n = 0; t <= 1 && n < kMaxWalkSteps; ++n) {
    const TPoint p = Rounded(position(t));
    if (p == previous) {
      step *= kGrowth;
      t += step;
    } else if (std::abs(p.X - previous.X) > 1 || std::abs(p.Y - previous.Y) > 1) {
      t -= step;
      step /= kGrowth;
      t += step;
    } else {
      chain.push_back(p);
      previous = p;
      // The last step lands on t = 1 exactly, so the chain ends with c.
      t = t + step > 1 ? 1 : t + step;
    }
  }
}

TArrayOfPoint SplinePoints(const TArrayOfPoint& points, double tension) {
  TArrayOfPoint chain;
  const int n = static_cast<int>(points.size());
  if (n == 1) chain.push_back(points[0]);
  if (n == 2) SplineSegmentPoints(points[0], points[0], points[1], points[1], tension, chain);
  for (int i = 0; n > 2 && i < n - 1; ++i) {
    // The end points stand in for their missing outer neighbours.
    const TPoint& a = points[i == 0 ? 0 : i - 1];
    const TPoint& d = points[i == n - 2 ? n - 1 : i + 2];
    SplineSegmentPoints(a, points[i], points[i + 1], d, tension, chain);
  }
  return chain;
}

int SplineValueAt(const TArrayOfPoint& points, int x) {
  const TArrayOfPoint chain = SplinePoints(points, 0);
  // The whole chain is searched for x before x - 1 is tried, so an exact column wins even if it
  // comes later.
  for (long long column : {0LL, -1LL, 1LL})
    for (const TPoint& p : chain)
      if (p.X == x + column) return p.Y;
  throw CurveError();
}

}  // namespace quintaro
