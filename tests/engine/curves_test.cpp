/*
 * Checks how curve points become lookup tables: points are scaled by 1.28 from the editor's 0..199
 * to 0..255, then joined by a line if there are two or by a spline if there are more. Spline
 * tables are compared with DenseColumns, a finely sampled reference, through ExpectFollowsSpline.
 * CurveTableOf must give a table for whatever points it gets, while the lower-level GetCurveValues
 * may throw, and both sides of that difference are tested. The last test builds the tables through
 * the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

#include "engine/lomo_processor.h"
#include "engine/tones/curves.h"

namespace quintaro {
namespace {

T8PointsArray Curve(std::initializer_list<TPoint> points) {
  T8PointsArray c;
  // Unused slots are marked (-1, -1). The list must not be longer than the array, as the copy has
  // no bound of its own.
  c.fill({-1, -1});
  std::copy(points.begin(), points.end(), c.begin());
  return c;
}

CurveTable Identity() {
  CurveTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  return t;
}

// The y values a densely sampled Catmull-Rom spline through the scaled points takes in each
// column: a naive reference for the rasterised chain.
std::map<int, std::pair<double, double>> DenseColumns(std::vector<TPoint> p) {
  // Rounds after scaling, as the tables do: 199 * 1.28 = 254.72 becomes 255, and 100 becomes 128.
  for (TPoint& q : p) q = {int(std::nearbyint(q.X * 1.28)), int(std::nearbyint(q.Y * 1.28))};
  std::map<int, std::pair<double, double>> columns;
  const int n = static_cast<int>(p.size());
  for (int i = 0; i + 1 < n; ++i) {
    // The segment runs from b to c. At either end of the chain the missing neighbour is replaced
    // by the end point itself.
    const TPoint a = p[std::max(i - 1, 0)], b = p[i], c = p[i + 1], d = p[std::min(i + 2, n - 1)];
    for (int k = 0; k <= 100000; ++k) {
      const double t = k / 100000.0, t2 = t * t, t3 = t2 * t;
      // Takes the segment's start first, then the point before it, its end and the point after.
      // The slope at each end is half the difference between that end's two neighbours.
      auto h = [&](double pb, double pa, double pc, double pd) {
        return (2 * t3 - 3 * t2 + 1) * pb + (t3 - 2 * t2 + t) * (pc - pa) / 2 +
               (-2 * t3 + 3 * t2) * pc + (t3 - t2) * (pd - pb) / 2;
      };
      const double x = h(b.X, a.X, c.X, d.X), y = h(b.Y, a.Y, c.Y, d.Y);
      const int column = static_cast<int>(std::nearbyint(x));
      // A column keeps its lowest and highest y, since a steep or backward-turning spline passes
      // through many values in one column.
      auto [it, fresh] = columns.try_emplace(column, y, y);
      it->second.first = std::min(it->second.first, y);
      it->second.second = std::max(it->second.second, y);
    }
  }
  return columns;
}

void ExpectFollowsSpline(const CurveTable& table, std::vector<TPoint> points) {
  const auto columns = DenseColumns(std::move(points));
  for (int x = 0; x < 256; ++x) {
    const auto it = columns.find(x);
    ASSERT_NE(it, columns.end()) << x;
    // Allows one level either side for rounding. The bounds are clamped like the table, so where
    // the spline runs above 255 the table must hold 255.
    const double lo = std::clamp(it->second.first - 1, 0.0, 255.0);
    const double hi = std::clamp(it->second.second + 1, 0.0, 255.0);
    EXPECT_GE(table[x], std::floor(lo)) << x;
    EXPECT_LE(table[x], std::ceil(hi)) << x;
  }
}

TEST(CurveTables, StraightCurvesAreLines) {
  EXPECT_EQ(CurveTableOf(IdentityCurve()), Identity());
  // Two points: a line from the first Y at 0 to the second at 255, whatever their X.
  const CurveTable lifted = CurveTableOf(Curve({{0, 40}, {199, 199}}));
  for (int j = 0; j < 256; ++j)
    EXPECT_EQ(lifted[j], std::nearbyint(j / 255.0 * (255 - 51) + 51)) << j;  // 40 * 1.28 = 51.2
  EXPECT_EQ(lifted[0], 51);
  EXPECT_EQ(lifted[255], 255);
  // Both points share X 80, which would make a slope undefined, but the two-point line ignores X
  // and still runs from 0 to 255.
  EXPECT_EQ(CurveTableOf(Curve({{80, 0}, {80, 199}})), Identity());
}

TEST(CurveTables, ThreePointsFollowTheSplineAndClamp) {
  const CurveTable s = CurveTableOf(Curve({{0, 0}, {100, 150}, {199, 199}}));
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[128], 192);  // the middle point, scaled
  EXPECT_EQ(s[255], 255);
  EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  ExpectFollowsSpline(s, {{0, 0}, {100, 150}, {199, 199}});

  // A middle point near the top overshoots 255 on its way to the last point: clamped.
  const CurveTable over = CurveTableOf(Curve({{0, 0}, {50, 190}, {199, 199}}));
  EXPECT_EQ(over[0], 0);
  EXPECT_EQ(over[255], 255);
  const auto columns = DenseColumns({{0, 0}, {50, 190}, {199, 199}});
  int clamped = 0;
  // Counts the columns where even the lowest y lies above 255.5, so a column that merely touches
  // the limit is not counted.
  for (int x = 0; x < 256; ++x) clamped += columns.at(x).first > 255.5 ? 1 : 0;
  EXPECT_GT(clamped, 20);  // the spline really overshoots
  for (int x = 0; x < 256; ++x) {
    if (columns.at(x).first > 256) {
      EXPECT_EQ(over[x], 255) << x;
    }
  }
  ExpectFollowsSpline(over, {{0, 0}, {50, 190}, {199, 199}});
}

TEST(CurveTables, PointsOutOfOrderAreSortedFirst) {
  const CurveTable sorted = CurveTableOf(Curve({{0, 0}, {60, 30}, {140, 170}, {199, 199}}));
  EXPECT_EQ(CurveTableOf(Curve({{199, 199}, {60, 30}, {0, 0}, {140, 170}})), sorted);
  // Empty slots anywhere are skipped.
  EXPECT_EQ(CurveTableOf(Curve({{140, 170}, {-1, -1}, {0, 0}, {-1, -1}, {60, 30}, {199, 199}})),
            sorted);
}

TEST(CurveTables, CurvesTheEditorCannotMakeStillGiveATable) {
  // Fewer than two usable points: the identity.
  EXPECT_EQ(CurveTableOf(Curve({})), Identity());
  EXPECT_EQ(CurveTableOf(Curve({{100, 30}})), Identity());
  // A chain that starts right of 0 and ends left of 255: the ends take the nearest point.
  const CurveTable inner = CurveTableOf(Curve({{10, 20}, {100, 100}, {180, 150}}));
  for (int x = 0; x <= 11; ++x) EXPECT_EQ(inner[x], 26) << x;   // (13, 26) after scaling
  // The last point scales to (230, 192). Columns 12 and 231, right beside the two ends of the
  // chain, are left unchecked.
  for (int x = 232; x < 256; ++x) EXPECT_EQ(inner[x], 192) << x;  // (230, 192)
  // Inner points so close that the spline turns back and skips columns.
  const T8PointsArray zigzag = Curve({{0, 0}, {100, 199}, {101, 0}, {102, 199}, {199, 0}});
  ExpectFollowsSpline(CurveTableOf(zigzag), {{0, 0}, {100, 199}, {101, 0}, {102, 199}, {199, 0}});
}

TEST(GetCurveValues, FailsWhereTheChainHasNoPoint) {
  TArrayOfPoint points{{10, 0}, {100, 150}, {199, 199}};
  ScalePointArray(points, 1.28);
  try {
    // The first point scales to X 13, so column 0 has nothing to take a value from. CurveTableOf
    // fills such columns, but this function reports them.
    GetCurveValues(points, 0, 255, 0, 255);
    FAIL() << "expected the curve error";
  } catch (const CurveError& e) {
    EXPECT_STREQ(e.what(), "Value not found for the curve");
  }
  EXPECT_THROW(SplineValueAt(points, 0), CurveError);
  EXPECT_EQ(SplineValueAt(points, 12), 0);  // the first point, (13, 0), one column on
  // The editor's own range for the same points works from the first point on.
  const TIntegerArray from13 = GetCurveValues(points, 13, 255, 0, 255);
  // Columns 13 to 255 with both ends included make 243 values.
  EXPECT_EQ(from13.size(), 243u);
  EXPECT_EQ(from13.front(), 0);
  EXPECT_EQ(from13.back(), 255);
}

TEST(GetCurveValues, TwoPointsAndDegenerateRanges) {
  const TArrayOfPoint two{{30, 10}, {40, 90}};
  // With two points only the Y values count: 10 to 90 over the 8 steps of the range gives 10 per
  // column.
  const TIntegerArray line = GetCurveValues(two, 0, 8, 0, 255);
  EXPECT_EQ(line, (TIntegerArray{10, 20, 30, 40, 50, 60, 70, 80, 90}));
  // Not clamped in the two-point form.
  EXPECT_EQ(GetCurveValues({{0, -20}, {1, 300}}, 0, 1, 0, 255), (TIntegerArray{-20, 300}));
  // A range of one column gives the first point's Y, a reversed range is refused, and with no
  // points the values run evenly between the two limits.
  EXPECT_EQ(GetCurveValues(two, 5, 5, 0, 255), (TIntegerArray{10}));
  EXPECT_THROW(GetCurveValues(two, 6, 5, 0, 255), std::invalid_argument);
  EXPECT_EQ(GetCurveValues({}, 0, 2, 0, 254), (TIntegerArray{0, 127, 254}));
}

TEST(GetCurveValues, AbsurdPointsEndPromptly) {
  // Differences between these coordinates do not fit in an int, and walking every column between
  // them would take far too long. Either values within the limits or a CurveError is accepted;
  // what matters is that the call returns.
  const TArrayOfPoint wild{{0, 0}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {5, 5}};
  try {
    const TIntegerArray v = GetCurveValues(wild, 0, 255, 0, 255);
    for (int y : v) EXPECT_TRUE(y >= 0 && y <= 255);
  } catch (const CurveError&) {
  }
}

TEST(ScalePointArray, ScalesInPlaceHalvesToEven) {
  TArrayOfPoint points{{199, 199}, {2, 5}, {-1, 0}};
  TArrayOfPoint& same = ScalePointArray(points, 1.28);
  EXPECT_EQ(&same, &points);
  // 2.56 becomes 3, 6.4 becomes 6 and -1.28 becomes -1, so the X that marks an empty slot survives
  // scaling.
  EXPECT_EQ(points, (TArrayOfPoint{{255, 255}, {3, 6}, {-1, 0}}));
  TArrayOfPoint halves{{1, 3}};
  ScalePointArray(halves, 0.5);
  // 0.5 becomes 0 and 1.5 becomes 2, both the even neighbour.
  EXPECT_EQ(halves, (TArrayOfPoint{{0, 2}}));
}

TEST(EngineCurveTables, EveryApplicationBuildsThemEvenFromABadCurve) {
  TLomoProcessor engine;
  Bitmap picture(16, 8);
  for (int x = 0; x < 16; ++x) picture.Row(3)[3 * x] = static_cast<std::uint8_t>(x * 16);
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 r{};
  for (T8PointsArray* c : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints,
                           &r.BlueCurvePoints})
    *c = IdentityCurve();
  // Starts right of column 0, ends left of 255 and turns back in the middle, so the engine's
  // tables need both the end filling and the handling of skipped columns.
  r.BlueCurvePoints = Curve({{10, 0}, {100, 100}, {101, 0}, {102, 199}, {190, 190}});
  EXPECT_NO_THROW(engine.ApplyEffects(r));
  EXPECT_TRUE(engine.LastStageTrace().Ran(PipelineStage::Basics));
}

}  // namespace
}  // namespace quintaro
