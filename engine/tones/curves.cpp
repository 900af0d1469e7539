/*
 * Evaluates a tone curve at every column of a range, for the editor or as a byte table. Both ways
 * share CurveValues, which sorts the points, answers short lists with a straight line and
 * otherwise draws one spline chain and reads all columns from it. They differ in what a column
 * without a chain point does: GetCurveValues throws, while CurveTableOf takes the nearest chain
 * point.
 */
#include "engine/tones/curves.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/numeric.h"

namespace quintaro {

namespace {

// Far beyond any grid, small enough that no difference of two coordinates overflows.
constexpr int kCoordinateLimit = INT_MAX / 4;

enum class MissingColumn { Fail, Nearest };

TArrayOfPoint SortedByX(const TArrayOfPoint& points) {
  TArrayOfPoint sorted;
  sorted.reserve(points.size());
  for (const TPoint& p : points) {
    sorted.push_back({std::clamp(p.X, -kCoordinateLimit, kCoordinateLimit),
                      std::clamp(p.Y, -kCoordinateLimit, kCoordinateLimit)});
    // Insertion from the back; the strict comparison keeps points with equal X in their given
    // order.
    for (std::size_t i = sorted.size() - 1; i > 0 && sorted[i].X < sorted[i - 1].X; --i)
      std::swap(sorted[i], sorted[i - 1]);
  }
  return sorted;
}

// Straight line from y0 at j = 0 to y1 at j = count - 1.
TIntegerArray StraightLine(int count, int y0, int y1) {
  TIntegerArray values(count);
  // A single column has a span of 0 and takes y0. With 256 columns from 0 to 255 the line is the
  // identity.
  const double span = count - 1;
  for (int j = 0; j < count; ++j)
    values[j] = span == 0 ? y0
                          : RoundToIntClamped(j / span * (double(y1) - y0) + y0, INT_MIN, INT_MAX);
  return values;
}

int NearestChainY(const TArrayOfPoint& chain, long long x) {
  long long best = -1;
  int y = 0;
  for (const TPoint& p : chain) {
    const long long distance = std::llabs(p.X - x);
    // Only the distance in X counts, and on a tie the earlier chain point stays.
    if (best < 0 || distance < best) {
      best = distance;
      y = p.Y;
    }
  }
  return y;
}

TIntegerArray CurveValues(const TArrayOfPoint& points, int xFrom, int xTo, int minValue,
                          int maxValue, MissingColumn missing) {
  if (xTo < xFrom)
    throw std::invalid_argument("Curve values from " + std::to_string(xFrom) + " to " +
                                std::to_string(xTo) + ": the range is empty");
  // Widened first, because the difference of two ints can overflow.
  const long long span = static_cast<long long>(xTo) - xFrom;
  if (span >= kCoordinateLimit) throw std::invalid_argument("Curve value range too large");
  const int count = static_cast<int>(span + 1);
  const TArrayOfPoint sorted = SortedByX(points);
  if (sorted.size() < 2) return StraightLine(count, minValue, maxValue);
  if (sorted.size() == 2) return StraightLine(count, sorted[0].Y, sorted[1].Y);

  // The first chain point of every column xFrom - 1 .. xTo + 1.
  const TArrayOfPoint chain = SplinePoints(sorted, 0);
  // Slot c stands for column xFrom - 1 + c, and -1 marks a column without a point. For 0..255
  // there are 258 slots, from x = -1 to x = 256. One pass over the chain replaces a search per
  // column.
  std::vector<int> firstAt(count + 2, -1);
  for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
    const long long column = static_cast<long long>(chain[i].X) - xFrom + 1;
    if (column >= 0 && column < count + 2 && firstAt[column] < 0) firstAt[column] = i;
  }
  TIntegerArray values(count);
  for (int j = 0; j < count; ++j) {
    int at = -1;
    for (int column : {j + 1, j, j + 2})  // x, x - 1, x + 1
      if (at < 0) at = firstAt[column];
    int y;
    if (at >= 0)
      y = chain[at].Y;
    else if (missing == MissingColumn::Fail)
      throw CurveError();
    else
      y = NearestChainY(chain, static_cast<long long>(xFrom) + j);
    // std::clamp needs ordered bounds; if maxValue is below minValue, every value becomes
    // minValue.
    values[j] = std::clamp(y, minValue, std::max(minValue, maxValue));
  }
  return values;
}

}  // namespace

TArrayOfPoint& ScalePointArray(TArrayOfPoint& points, double scale) {
  for (TPoint& p : points) {
    p.X = RoundToIntClamped(p.X * scale, INT_MIN, INT_MAX);
    p.Y = RoundToIntClamped(p.Y * scale, INT_MIN, INT_MAX);
  }
  return points;
}

TIntegerArray GetCurveValues(const TArrayOfPoint& curvesPoints, int xFrom, int xTo,
                             int minValue, int maxValue) {
  return CurveValues(curvesPoints, xFrom, xTo, minValue, maxValue, MissingColumn::Fail);
}

CurveTable CurveTableOf(const T8PointsArray& curve) {
  TArrayOfPoint points;
  // Empty slots go before scaling, or they would count as points left of the grid.
  for (const TPoint& p : curve)
    if (p.X != -1) points.push_back(p);
  // The last grid position, 199, becomes 254.72 and rounds to 255.
  ScalePointArray(points, 1.28);
  const TIntegerArray values = CurveValues(points, 0, 255, 0, 255, MissingColumn::Nearest);
  CurveTable table{};
  // Still needed after CurveValues, whose two-point line is not clamped.
  for (int i = 0; i < 256; ++i) table[i] = ClampByte(values[i]);
  return table;
}

}  // namespace quintaro
