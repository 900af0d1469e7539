#pragma once
// A cardinal spline through curve points, drawn as a chain of integer points in which every
// point is an 8-connected neighbour of the one before: the curves of the record are read
// from such a chain, one value per column.

#include <stdexcept>
#include <vector>

#include "engine/params_record.h"

namespace quintaro {

using TArrayOfPoint = std::vector<TPoint>;

// The chain of a curve misses a column (it starts right of it, ends left of it, or turns
// back so steeply that it skips it).
class CurveError : public std::runtime_error {
 public:
  CurveError() : std::runtime_error("Value not found for the curve") {}
};

// Appends the chain of the Hermite segment from b to c with the tangents of a cardinal
// spline of the given tension (0: Catmull-Rom) through a, b, c, d. The chain starts with b
// and ends with c. The walk adapts its step to the pixel grid and gives up after a bounded
// number of steps, so no input can make it loop for ever.
void SplineSegmentPoints(TPoint a, TPoint b, TPoint c, TPoint d, double tension,
                         TArrayOfPoint& chain);

// The chain through all points, segment after segment (a joint appears twice).
TArrayOfPoint SplinePoints(const TArrayOfPoint& points, double tension);

// The Y of the first point of the Catmull-Rom chain through `points` at x, else at x - 1,
// else at x + 1; throws CurveError when there is none.
int SplineValueAt(const TArrayOfPoint& points, int x);

}  // namespace quintaro
