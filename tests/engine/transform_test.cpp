/*
 * Checks the geometric transform by asking, for each destination pixel, which source pixel it
 * shows. A CoordinatePicture stores its own coordinates in its colours, so SourceOf can read the
 * answer back from the result, and black means that the sample fell outside. ReferenceSample
 * computes the expected position independently, taking its projective map from SolveHomography,
 * and ExpectMatchesReference compares the two over a whole picture. Other tests pin single pixels
 * worked out by hand, the equality of banded and single-pass runs, grey and alpha planes, extreme
 * arguments and the lens crop point.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "engine/geometry/projective_map.h"
#include "engine/geometry/transform.h"
#include "platform/numeric.h"
#include "platform/quarter_turn.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

using test::SourceOf;
using test::SourcePixel;

// ---- An independent reference: the formulas written out, with the projective map
// solved as an 8x8 linear system from the four corner pairs. -------------------------

using Matrix3 = std::array<double, 9>;

// Finds h with X = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), and Y likewise from h3, h4 and h5.
// Fixing h[8] at 1 leaves eight unknowns for the eight equations of four corner pairs. No three
// corners of either quadrilateral may lie on one line, or the system has no single solution.
Matrix3 SolveHomography(const std::array<PointD, 4>& from, const std::array<PointD, 4>& to) {
  double a[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    const double x = from[i].x, y = from[i].y, X = to[i].x, Y = to[i].y;
    // The equation multiplied out by its denominator, which makes it linear in h; the ninth column
    // is the right-hand side.
    const double r1[9] = {x, y, 1, 0, 0, 0, -x * X, -y * X, X};
    const double r2[9] = {0, 0, 0, x, y, 1, -x * Y, -y * Y, Y};
    for (int j = 0; j < 9; ++j) a[2 * i][j] = r1[j], a[2 * i + 1][j] = r2[j];
  }
  for (int c = 0; c < 8; ++c) {
    // Swapping rows is necessary, not just more accurate: a corner at (0, 0) puts a 0 on the first
    // diagonal place.
    int pivot = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    for (int j = 0; j < 9; ++j) std::swap(a[c][j], a[pivot][j]);
    // Rows above the pivot are cleared as well as those below, so no back substitution is needed
    // and each unknown is one division at the end.
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int j = c; j < 9; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix3 h;
  for (int i = 0; i < 8; ++i) h[i] = a[i][8] / a[i][i];
  h[8] = 1;
  return h;
}

struct Continuous {
  // True by default, so that returning {} reports a point outside.
  bool outside = true;  // past the horizon, or not finite
  double x = 0, y = 0;
};

// Where destination pixel (x, y) samples the source, before the last rounding.
Continuous ReferenceSample(int W, int H, double lens, double scale, double rotation,
                           double perspective, int x, int y) {
  const double theta = rotation * 2 * std::numbers::pi / 360;
  const int cx = W / 2, cy = H / 2;
  // The fit factor shrinks the sampled area until the turned picture's bounding box matches the
  // frame in both directions. For 1000 x 800 turned by 5 degrees the height decides: 800 / (999 *
  // 0.0872 + 799 * 0.9962) = 0.906. Without rotation it is slightly above 1, here 1000 / 999.
  const double k = std::min(
      W / (std::abs((W - 1) * std::cos(theta)) + std::abs((H - 1) * std::sin(theta))),
      H / (std::abs((W - 1) * std::sin(theta)) + std::abs((H - 1) * std::cos(theta))));
  const double K = 3 * lens * k * std::pow(2.0 / std::min(W, H), 2);
  const double S = scale * k;
  const double dx = x - cx, dy = y - cy;
  const double f = S + K * (dx * dx + dy * dy);
  const double u = f * dx, v = f * dy;
  // Lens, scale and rotation are rounded to whole pixels here, before the perspective, and the
  // caller rounds once more. Merging the two roundings would move samples by a pixel.
  const double px = RoundHalfEven(u * std::cos(theta) - v * std::sin(theta)) + cx;
  const double py = RoundHalfEven(u * std::sin(theta) + v * std::cos(theta)) + cy;
  const double m = perspective / 100;
  const std::array<PointD, 4> rect = {{{0, 0}, {W - 1.0, 0}, {W - 1.0, H - 1.0}, {0, H - 1.0}}};
  std::array<PointD, 4> quad;
  Matrix3 h;
  // The sign decides the direction of the map. A positive perspective maps the wider quadrilateral
  // back onto the picture, so the top row samples only its middle; otherwise the picture is mapped
  // onto a quadrilateral that narrows at the bottom. At 0 the quadrilateral is still W wide
  // against W - 1, a slight stretch.
  if (m > 0) {
    quad = {{{-m * W, 0}, {(1 + m) * W, 0}, {double(W), H - 1.0}, {0, H - 1.0}}};
    h = SolveHomography(quad, rect);
  } else {
    quad = {{{0, 0}, {double(W), 0}, {(1 + m) * W, H - 1.0}, {-m * W, H - 1.0}}};
    h = SolveHomography(rect, quad);
  }
  const double w = h[6] * px + h[7] * py + h[8];
  const double wc = h[6] * cx + h[7] * cy + h[8];
  // A denominator whose sign differs from the centre's lies past the horizon. Written with a
  // negation, the test also catches NaN.
  if (!(w * wc > 0)) return {};
  return {false, (h[0] * px + h[1] * py + h[2]) / w, (h[3] * px + h[4] * py + h[5]) / w};
}

bool NearHalf(double v) { return std::abs(v - std::floor(v) - 0.5) < 1e-6; }

// Compares a transformed CoordinatePicture with the reference, pixel by pixel; the two
// may only differ where the reference lies on a rounding tie.
void ExpectMatchesReference(int W, int H, double lens, double scale, double rotation,
                            double perspective) {
  Bitmap b = test::CoordinatePicture(W, H);
  ThreadedTransform(b, lens, scale, rotation, perspective);
  int mismatches = 0, insideCount = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Continuous c = ReferenceSample(W, H, lens, scale, rotation, perspective, x, y);
      const double rx = RoundHalfEven(c.x), ry = RoundHalfEven(c.y);
      // Inside is decided after rounding, so a sample at -0.3 still counts as column 0.
      const bool inside = !c.outside && rx >= 0 && rx < W && ry >= 0 && ry < H;
      insideCount += inside;
      const SourcePixel got = SourceOf(b, x, y);
      const bool same = inside ? (!got.black && got.x == rx && got.y == ry) : got.black;
      // On a tie the last bits of the arithmetic decide which neighbour wins, so neither answer is
      // wrong. A point past the horizon has x and y at 0 and gets no such allowance.
      if (!same && !(NearHalf(c.x) || NearHalf(c.y))) {
        // Only the first five mismatches are printed, but all are counted.
        if (++mismatches <= 5)
          ADD_FAILURE() << "lens " << lens << " scale " << scale << " rotation " << rotation
                        << " perspective " << perspective << " at (" << x << ", " << y
                        << "): reference (" << c.x << ", " << c.y << "), got "
                        << (got.black ? std::string("black")
                                      : std::to_string(got.x) + "," + std::to_string(got.y));
      }
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(insideCount, W * H / 4) << "a case that shows little of the picture proves little";
}

// Works only on pictures made from a CoordinatePicture, which has no black of its own. The order
// is row by row.
std::vector<std::pair<int, int>> BlackPixels(const Bitmap& b) {
  std::vector<std::pair<int, int>> black;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (SourceOf(b, x, y).black) black.emplace_back(x, y);
  return black;
}

TEST(ThreadedTransform, NeutralStretchesRowsByTheKeystoneEdge) {
  Bitmap b = test::CoordinatePicture(1000, 800);
  ThreadedTransform(b, 0, 1, 0, 0);
  for (int y = 0; y < 800; ++y) {
    // Column 0 lies 500 left of the centre; 500 * 1000 / 999 = 500.5 and a little rounds to 501,
    // one past the edge. Column 999 stays at 999, but the keystone stretch takes it to 1000.
    EXPECT_TRUE(SourceOf(b, 0, y).black) << y;
    EXPECT_TRUE(SourceOf(b, 999, y).black) << y;
    for (int x = 1; x < 999; ++x) {
      const SourcePixel s = SourceOf(b, x, y);
      ASSERT_FALSE(s.black) << x << "," << y;
      ASSERT_EQ(s.y, y) << x;
    }
    // The centre is not moved by the fit, only by the stretch: 500 * 1000 / 999 = 500.5005, which
    // rounds to 501.
    EXPECT_EQ(SourceOf(b, 500, y).x, 501);
  }
}

TEST(ThreadedTransform, QuarterRotationFitsTheHeightIntoTheWidth) {
  Bitmap b = test::CoordinatePicture(600, 400);
  ThreadedTransform(b, 0, 1, 90, 0);
  const SourcePixel centre = SourceOf(b, 300, 200);
  EXPECT_EQ(centre.x, 301);
  EXPECT_EQ(centre.y, 200);
  const auto black = BlackPixels(b);
  // The fit is 400 / 599, so column 599, 299 right of the centre, samples 199.67 rows below it.
  // That rounds to row 400, one past the last, for the whole column.
  ASSERT_EQ(black.size(), 400u);
  for (const auto& [x, y] : black) EXPECT_EQ(x, 599);
  // The content turned counter-clockwise: the destination's right side shows the
  // source's bottom.
  EXPECT_GT(SourceOf(b, 590, 200).y, 300);
  EXPECT_NEAR(SourceOf(b, 590, 200).x, 301, 1);
  ExpectMatchesReference(600, 400, 0, 1, 90, 0);
}

// The quarter turn and the transform agree on the direction of a positive angle, so a
// caller can turn by quarter turns first and hand only the rest to the transform.
TEST(ThreadedTransform, TurnsTheSameWayAsTheQuarterTurn) {
  const Bitmap source = test::CoordinatePicture(200, 200);
  const Bitmap turned = QuarterTurn(source, 90);
  Bitmap transformed = source;
  ThreadedTransform(transformed, 0, 1, 90, 0);
  for (int y = 2; y < 198; ++y)
    for (int x = 2; x < 198; ++x) {
      const SourcePixel a = SourceOf(turned, x, y), b = SourceOf(transformed, x, y);
      ASSERT_FALSE(b.black) << x << "," << y;
      // The quarter turn moves pixels exactly, while the transform also applies fit and stretch,
      // hence the tolerance of 2 and the skipped border.
      ASSERT_NEAR(a.x, b.x, 2) << x << "," << y;
      ASSERT_NEAR(a.y, b.y, 2) << x << "," << y;
    }
}

TEST(ThreadedTransform, SmallRotationEnlargesWithoutBlackCorners) {
  const TransformSetup setup = PrepareTransform(1000, 800, 0, 1, 5, 0);
  EXPECT_NEAR(setup.fit, 0.906, 0.001);
  Bitmap b = test::CoordinatePicture(1000, 800);
  ThreadedTransform(b, 0, 1, 5, 0);
  const auto black = BlackPixels(b);
  ASSERT_EQ(black.size(), 1u);
  // The last corner samples 399.51 rows below the centre, which rounds to row 800, just past 799.
  EXPECT_EQ(black[0], std::make_pair(999, 799));
}

TEST(ThreadedTransform, KeystoneWidensTheNarrowedEdge) {
  const int W = 1000, H = 800;
  for (double m : {10.0, -10.0}) {
    Bitmap b = test::CoordinatePicture(W, H);
    ThreadedTransform(b, 0, 1, 0, m);
    const int narrowed = m > 0 ? 0 : H - 1;  // the edge that shows only its middle part
    const int other = H - 1 - narrowed;
    // The narrowed edge shows only a middle part of the source's edge, widened: with
    // +10 the quadrilateral's top spans 1.2 W over the picture (about W/12 .. 11W/12),
    // with -10 its bottom spans 0.1 W .. 0.9 W.
    const SourcePixel first = SourceOf(b, 1, narrowed), last = SourceOf(b, W - 2, narrowed);
    ASSERT_FALSE(first.black);
    ASSERT_FALSE(last.black);
    // With +10, column 1 lies 101 into a top edge 1200 wide: 101 / 1200 * 999 = 84.08. With -10 it
    // lands at 100 + 800 / 999 = 100.8, which rounds to 101.
    EXPECT_EQ(first.x, m > 0 ? 84 : 101) << m;
    EXPECT_EQ(last.x, m > 0 ? 914 : 899) << m;
    EXPECT_EQ(first.y, narrowed);
    // The other edge keeps its columns to within one pixel.
    for (int x = 1; x < W - 1; ++x) {
      const SourcePixel s = SourceOf(b, x, other);
      ASSERT_FALSE(s.black) << m << " x " << x;
      EXPECT_NEAR(s.x, x, 1) << m << " x " << x;
      EXPECT_EQ(s.y, other);
    }
  }
}

TEST(ThreadedTransform, MatchesTheFormulasForMixedArguments) {
  struct Case {
    int w, h;
    double lens, scale, rotation, perspective;
  };
  const std::vector<Case> cases = {
      {97, 64, 0, 1, 0, 0},       {97, 64, 0.01, 0.95, 3.5, 7},  {64, 97, -0.02, 1.1, -12, -6},
      {120, 80, 0.05, 0.9, 30, 25}, {80, 120, 0, 1, 180, -40},    {33, 2, 0.01, 1, 1, 1},
      {2, 33, 0, 1.5, -45, 3},    {150, 101, 0.005, 1, 0.125, 99}};
  for (const Case& c : cases) ExpectMatchesReference(c.w, c.h, c.lens, c.scale, c.rotation, c.perspective);
}

TEST(ThreadedTransform, BandsEqualOnePass) {
  const Bitmap source = test::CoordinatePicture(211, 149);
  const TransformSetup setup = PrepareTransform(211, 149, 0.01, 0.97, 4, 5);
  Bitmap single(211, 149);
  // One call over all rows, reading from a separate source, is the yardstick for the banded run
  // below.
  TransformRows(source, single, {0, 149}, setup);
  Bitmap banded = source;
  ThreadedTransform(banded, 0.01, 0.97, 4, 5);
  EXPECT_TRUE(banded == single);
}

TEST(ThreadedTransform, GreyAndAlphaMoveWithThePixels) {
  const Bitmap colour = test::CoordinatePicture(90, 70);
  Bitmap grey(90, 70, PixelFormat::Gray8);
  Bitmap withAlpha = colour;
  withAlpha.EnsureAlpha();
  // Grey and alpha both start as a copy of the blue byte, so after the same transform they must
  // still equal it, including the 0 where a sample falls outside.
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) grey.Row(y)[x] = withAlpha.AlphaRow(y)[x] = colour.Row(y)[3 * x];
  Bitmap c = colour;
  ThreadedTransform(c, 0.02, 1, 12, -8);
  ThreadedTransform(grey, 0.02, 1, 12, -8);
  ThreadedTransform(withAlpha, 0.02, 1, 12, -8);
  ASSERT_TRUE(withAlpha.HasAlpha());
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) {
      ASSERT_EQ(grey.Row(y)[x], c.Row(y)[3 * x]);
      ASSERT_EQ(withAlpha.AlphaRow(y)[x], c.Row(y)[3 * x]);
      ASSERT_EQ(withAlpha.Row(y)[3 * x + 2], c.Row(y)[3 * x + 2]);
    }
}

TEST(ThreadedTransform, HostileArgumentsGiveBlackNeverUndefined) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Not finite: every pixel black.
  for (const std::array<double, 4>& a : std::vector<std::array<double, 4>>{
           {nan, 1, 0, 0}, {0, nan, 0, 0}, {0, 1, nan, 0}, {0, 1, 0, nan}, {inf, 1, 0, 0},
           {0, inf, 0, 0}, {0, 1, inf, 0}, {0, 1, 0, inf}, {0, 1, 0, -inf}}) {
    Bitmap b = test::CoordinatePicture(40, 30);
    ThreadedTransform(b, a[0], a[1], a[2], a[3]);
    EXPECT_EQ(BlackPixels(b).size(), 40u * 30u) << a[0] << " " << a[1] << " " << a[2] << " " << a[3];
  }
  // Huge but finite: the picture keeps its size, outside samples are black.
  for (const std::array<double, 4>& a : std::vector<std::array<double, 4>>{
           {1e6, 1, 0, 0}, {-1e6, 1, 0, 0}, {1e300, 1, 0, 0}, {0, 1e300, 0, 0}, {0, 1, 1e300, 0},
           {0, 1, 0, 100}, {0, 1, 0, -100}, {0, 1, 0, -50}, {0, 1, 0, 1e6}, {0, 1, 0, -1e6},
           {5, 3, 33, -100}}) {
    Bitmap b = test::CoordinatePicture(40, 30);
    ThreadedTransform(b, a[0], a[1], a[2], a[3]);
    // Only the size is checked, as how much of the picture stays visible differs between these
    // arguments.
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 30);
  }
  // A huge lens value sends everything but the centre outside.
  Bitmap b = test::CoordinatePicture(40, 30);
  ThreadedTransform(b, 1e6, 1, 0, 0);
  // The centre has distance 0, so no lens value moves it. One pixel beside it the lens term is
  // about 3e6 * 1.026 * (2 / 30)^2 = 13675, far outside.
  EXPECT_EQ(BlackPixels(b).size(), 40u * 30u - 1);
  // Below 2 pixels in either direction there is nothing to correct.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1}, std::pair{0, 0}}) {
    const Bitmap source = test::CoordinatePicture(w, h);
    Bitmap t = source;
    ThreadedTransform(t, 0.1, 1.2, 30, 10);
    EXPECT_TRUE(t == source) << w << "x" << h;
  }
}

TEST(LensCorrectionCropPoint, ZeroLensIsTheCornerAndPositiveLensFallsOutside) {
  const Bitmap b(1000, 800);
  EXPECT_EQ(LensCorrectionCropPoint(b, 0, 1), (PixelPoint{0, 0}));
  // d = 1 + 0.03 (500^2 + 400^2) (2/800)^2 = 1.076875.
  EXPECT_EQ(LensCorrectionCropPoint(b, 0.01, 1), (PixelPoint{-38, -31}));
  // A negative lens makes d smaller than 1, so the corner moves into the picture: 500 - 0.923125 *
  // 500 = 38.4.
  const PixelPoint inward = LensCorrectionCropPoint(b, -0.01, 1);
  EXPECT_GT(inward.x, 0);
  EXPECT_GT(inward.y, 0);
  EXPECT_EQ(LensCorrectionCropPoint(Bitmap(), 0.01, 1), (PixelPoint{0, 0}));
  // An infinite lens must still give a usable point, of which only the direction is fixed here.
  const PixelPoint far = LensCorrectionCropPoint(b, std::numeric_limits<double>::infinity(), 1);
  EXPECT_LT(far.x, 0);
  EXPECT_LT(far.y, 0);
}

}  // namespace
}  // namespace quintaro
