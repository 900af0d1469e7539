// Sobel edges and motion blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/bitmap_ops.h"
#include "platform/imageops/motion_blur.h"
#include "platform/imageops/sobel.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

TEST(SobelEdges, FlatIsBlackAndAStepShowsItsHeightOnBothSides) {
  Bitmap b(10, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) SetPixel(b, x, y, x < 5 ? Rgb{20, 100, 0} : Rgb{60, 100, 255});
  SobelEdges(b);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool edge = x == 4 || x == 5;
      EXPECT_EQ(PixelAt(b, x, y), edge ? (Rgb{40, 0, 255}) : (Rgb{0, 0, 0})) << x << "," << y;
    }
  // A diagonal step: gx = gy, so the magnitude is sqrt(2) times each / 4.
  Bitmap g(5, 5, PixelFormat::Gray8);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) g.Row(y)[x] = x + y >= 4 ? 100 : 0;
  const Bitmap source = g;
  SobelEdges(g);
  // At (2, 2): gx = (100 + 200 + 100) - (0 + 0 + 100) = 300, and gy the same.
  EXPECT_EQ(g.Row(2)[2], 106);  // sqrt(300^2 + 300^2) / 4 = 106.07
  Bitmap rows(5, 5, PixelFormat::Gray8);
  SobelEdgesRows(source, rows, RowRange{0, 5});
  EXPECT_EQ(rows, g);
}

TEST(MotionBlur, RadiusZeroIsTheIdentityAndFlatStaysFlat) {
  const Bitmap picture = NoiseBitmap(12, 9);
  Bitmap b = picture;
  MotionBlur(b, MotionBlurParams{45, 0, 7});
  EXPECT_EQ(b, picture);
  MotionBlur(b, MotionBlurParams{45, -3, 7});
  EXPECT_EQ(b, picture);
  Bitmap flat(20, 20);
  Fill(flat, Rgb{3, 140, 250});
  const Bitmap f = flat;
  MotionBlur(flat, MotionBlurParams{33, 8, 7});
  EXPECT_EQ(flat, f);
}

// Where a single white pixel's trail lands for a direction.
std::vector<std::pair<int, int>> Lit(double angle) {
  Bitmap b(21, 21, PixelFormat::Gray8);
  b.Row(10)[10] = 255;
  MotionBlur(b, MotionBlurParams{angle, 3, 10});
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (b.Row(y)[x] != 0) lit.emplace_back(x, y);
  return lit;
}

TEST(MotionBlur, TrailFollowsTheAngle) {
  using P = std::vector<std::pair<int, int>>;
  // Pixel (x, y) averages the pixels at (x + k cos a, y - k sin a): the white pixel shows
  // on the opposite side.
  EXPECT_EQ(Lit(0), (P{{7, 10}, {8, 10}, {9, 10}, {10, 10}}));
  EXPECT_EQ(Lit(90), (P{{10, 10}, {10, 11}, {10, 12}, {10, 13}}));
  EXPECT_EQ(Lit(180), (P{{10, 10}, {11, 10}, {12, 10}, {13, 10}}));
  // Diagonal steps round to whole pixels: k = 1, 2, 3 land 1, 1, 2 pixels away on each axis.
  EXPECT_EQ(Lit(45 + 360), (P{{10, 10}, {9, 11}, {8, 12}}));
}

TEST(MotionBlur, WeightsFollowSigmaAndBadValuesAreClamped) {
  Bitmap b(9, 1, PixelFormat::Gray8);
  b.Row(0)[8] = 255;
  MotionBlur(b, MotionBlurParams{0, 2, 1e9});  // equal weights: 255 / 3 = 85
  EXPECT_EQ(b.Row(0)[6], 85);
  EXPECT_EQ(b.Row(0)[7], 170);  // the trail past the edge repeats the border pixel
  EXPECT_EQ(b.Row(0)[8], 255);
  const Bitmap picture = NoiseBitmap(7, 5);
  Bitmap c = picture;
  MotionBlur(c, MotionBlurParams{std::nan(""), 4, std::nan("")});  // sigma minimum: only the pixel itself
  EXPECT_EQ(c, picture);
  MotionBlur(c, MotionBlurParams{std::numeric_limits<double>::infinity(), 1 << 30, 1e300});
  EXPECT_EQ(c.Width(), 7);
  Bitmap wrong(7, 4);
  EXPECT_THROW(MotionBlurRows(picture, wrong, MotionBlurParams{0, 2, 1}, RowRange{0, 4}), ImageError);
}

// Every pixel as the definition states it: the taps summed in order, positions clamped.
Bitmap MotionBlurByDefinition(const Bitmap& source, double angle, int radius, double sigma) {
  const double a = angle * std::numbers::pi / 180.0;
  std::vector<double> weights;
  double total = 0;
  for (int k = 0; k <= radius; ++k) total += weights.emplace_back(std::exp(-double(k) * k / (2 * sigma * sigma)));
  for (double& w : weights) w /= total;
  Bitmap out = source;
  const int w = source.Width(), h = source.Height(), c = source.Channels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < c; ++ch) {
        double sum = 0;
        for (int k = 0; k <= radius; ++k) {
          const int sx = std::clamp(x + static_cast<int>(RoundHalfEven(k * std::cos(a))), 0, w - 1);
          const int sy = std::clamp(y + static_cast<int>(RoundHalfEven(-k * std::sin(a))), 0, h - 1);
          sum += weights[k] * source.Row(sy)[sx * c + ch];
        }
        out.Row(y)[x * c + ch] = ToByteRange(sum);
      }
  return out;
}

TEST(MotionBlur, EveryPixelIsTheWeightedTrailInsideAndAtTheBorders) {
  // Pictures wider and narrower than the trail, colour and grey, trails to either side.
  struct Case {
    int width, height;
    PixelFormat format;
    double angle;
    int radius;
    double sigma;
  } cases[] = {{301, 17, PixelFormat::Bgr24, 45, 8, 7},   {64, 9, PixelFormat::Gray8, 45, 8, 7},
               {97, 12, PixelFormat::Bgr24, 160, 11, 3},  {40, 40, PixelFormat::Bgr24, -90, 5, 2},
               {5, 30, PixelFormat::Bgr24, 10, 9, 4},     {130, 6, PixelFormat::Gray8, 200, 20, 50}};
  for (const Case& t : cases) {
    const Bitmap picture = NoiseBitmap(t.width, t.height, t.format, 11);
    Bitmap blurred = picture;
    MotionBlur(blurred, MotionBlurParams{t.angle, t.radius, t.sigma});
    EXPECT_EQ(blurred, MotionBlurByDefinition(picture, t.angle, t.radius, t.sigma))
        << t.width << "x" << t.height << " angle " << t.angle;
  }
}

// Narrow pictures, where the part every tap reaches inside the row is shorter than a vector
// or ends in a tail: each width 1..17, short trails along the row and across it.
TEST(MotionBlur, NarrowPicturesOfEveryWidthFollowTheDefinition) {
  struct Trail {
    double angle;
    int radius;
    double sigma;
  } trails[] = {{0, 1, 1}, {180, 2, 2}, {30, 3, 2}, {90, 2, 1}};
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8})
    for (const Trail& t : trails)
      for (int w = 1; w <= 17; ++w) {
        const Bitmap picture = NoiseBitmap(w, 5, format, 13 + w);
        const Bitmap expected = MotionBlurByDefinition(picture, t.angle, t.radius, t.sigma);
        for (bool vector : {true, false}) {
          Bitmap blurred = picture;
          SetVectorKernelsEnabled(vector);
          MotionBlur(blurred, MotionBlurParams{t.angle, t.radius, t.sigma});
          SetVectorKernelsEnabled(true);
          ASSERT_EQ(blurred, expected) << "width " << w << " angle " << t.angle
                                       << (format == PixelFormat::Gray8 ? " grey" : "") << (vector ? " vector" : " plain");
        }
      }
}

}  // namespace
}  // namespace quintaro
