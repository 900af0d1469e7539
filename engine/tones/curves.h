#pragma once
// The tone curves of the record as values per column: the curves editor draws and looks up
// a curve with GetCurveValues, and every application turns the tonal, red, green and blue
// curves into 256-byte tables with CurveTableOf.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/params_record.h"
#include "engine/tones/curve_spline.h"

namespace quintaro {

using TIntegerArray = std::vector<int>;
using CurveTable = std::array<std::uint8_t, 256>;

// Multiplies X and Y of every point by `scale`, rounding half to even, in place; returns
// `points`.
TArrayOfPoint& ScalePointArray(TArrayOfPoint& points, double scale);

// The curve's value at every x of xFrom..xTo (element j at x = xFrom + j). The points are
// sorted by X first (equal X keep their order). Two points: the straight line from the
// first point's Y at xFrom to the second's at xTo, whatever their X, not clamped. More: the
// Catmull-Rom chain, read at x (else x - 1, else x + 1), clamped to minValue..maxValue;
// throws CurveError when the chain has no point there. Fewer than two points: the straight
// line from minValue to maxValue. Throws std::invalid_argument when xTo < xFrom.
TIntegerArray GetCurveValues(const TArrayOfPoint& curvesPoints, int xFrom, int xTo,
                             int minValue, int maxValue);

// The 256-entry table of a record curve (points on the 0..199 grid, X = -1 for an empty
// slot), scaled by 1.28 to 0..255. Never fails: a curve with fewer than two usable points is
// the identity, and a column the chain misses takes the value of the nearest chain point.
CurveTable CurveTableOf(const T8PointsArray& curve);

}  // namespace quintaro
