#include "engine/film/vignette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/test_pictures.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

// The formula pixel by pixel, nothing shared.
Bitmap NaiveVignette(Bitmap image, int a) {
  const double w = image.Width(), h = image.Height();
  const double d = std::nearbyint(std::abs(a) * 100.0 / 255.0);
  const double e = (100 - d) / 20 + 1;
  const double g = std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const double r = std::sqrt((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2));
      const double factor = a / 256.0 * std::pow(r / g, e) + 1;
      std::uint8_t* p = image.Row(y) + 3 * x;
      for (int c = 0; c < 3; ++c) p[c] = ToByteRange(p[c] * factor);
    }
  return image;
}

// The vector form and the plain one both, widths past and short of the vector's steps.
TEST(Vignette, MatchesTheFormulaOnEvenAndOddSizes) {
  struct Case { int w, h, a; };
  for (bool vector : {true, false})
    for (const Case c : {Case{64, 48, -255}, Case{65, 47, -100}, Case{300, 301, 37}, Case{257, 256, 255},
                         Case{1, 1, -200}, Case{3, 700, -1}, Case{2, 9, 120}, Case{11, 6, -30}}) {
      const Bitmap source = test::RandomPicture(c.w, c.h, PixelFormat::Bgr24, c.w * 31 + c.h);
      Bitmap fast = source;
      SetVectorKernelsEnabled(vector);
      ApplyVignette(fast, c.a);
      SetVectorKernelsEnabled(true);
      EXPECT_EQ(fast, NaiveVignette(source, c.a))
          << c.w << "x" << c.h << " a=" << c.a << (vector ? " vector" : " plain");
    }
}

// Every exponent the strengths give (d = 0..100, darkening and brightening): the vector form,
// whose power may differ from pow in the last place, against the plain one.
TEST(Vignette, EveryExponentGivesTheSameBytesInBothForms) {
  SKIP_WITHOUT_VECTOR_FORM(VectorKernelsEnabled(), "AVX2");
  const Bitmap source = test::RandomPicture(97, 64, PixelFormat::Bgr24, 11);
  int lastD = -1;
  for (int a = 0; a <= kMaxVignetteStrength; ++a) {
    const int d = static_cast<int>(RoundHalfEven(a * 100.0 / 255.0));
    if (d == lastD) continue;
    lastD = d;
    for (int strength : {a, -a}) {
      Bitmap vector = source, plain = source;
      ApplyVignette(vector, strength);
      SetVectorKernelsEnabled(false);
      ApplyVignette(plain, strength);
      SetVectorKernelsEnabled(true);
      ASSERT_EQ(vector, plain) << "strength " << strength;
    }
  }
  EXPECT_EQ(lastD, 100);
}

// Factors a few units in the last place off the formula's, where products fall exactly on a
// half: the corner of a picture at strength 128 has the factor 1.5, and 3 * 1.5 = 4.5 rounds to
// 4 while 3 * (1.5 + e) rounds to 5. The row still gets the formula's bytes.
TEST(Vignette, NearFactorsGiveTheFormulasBytesWhereAProductLiesOnAHalf) {
  constexpr int kWidth = 8;  // past one vector step
  const VignetteShape shape = PrepareVignette(128, kWidth, 2);
  const double dy2 = shape.centreY * shape.centreY;  // row 0
  ASSERT_EQ(VignetteFactor(shape, 0, dy2), 1.5);
  for (bool vector : {true, false})
    for (double nudge : {1e-13, -1e-13})
      for (int c = 0; c < 256; ++c) {
        std::uint8_t row[3 * kWidth], expected[3 * kWidth];
        double factors[3 * kWidth];
        for (int i = 0; i < 3 * kWidth; ++i) {
          row[i] = static_cast<std::uint8_t>(c);
          const int x = i / 3;
          const double exact = VignetteFactor(shape, x <= kWidth / 2 ? x : kWidth - x, dy2);
          factors[i] = exact + nudge;
          expected[i] = ToByteRange(c * exact);
        }
        SetVectorKernelsEnabled(vector);
        ScaleVignetteRowNear(row, factors, kWidth, shape, dy2);
        SetVectorKernelsEnabled(true);
        for (int i = 0; i < 3 * kWidth; ++i)
          ASSERT_EQ(row[i], expected[i]) << "channel value " << c << " column " << i / 3 << " nudge " << nudge
                                         << (vector ? " vector" : " plain");
      }
}

TEST(Vignette, StrengthZeroLeavesThePicture) {
  const Bitmap source = test::RandomPicture(90, 60, PixelFormat::Bgr24, 3);
  Bitmap image = source;
  ApplyVignette(image, 0);
  EXPECT_EQ(image, source);
}

TEST(Vignette, CentreStaysAndFullStrengthDarkensCornersToAlmostNothing) {
  Bitmap image(200, 100);  // pixel (100, 50) is the centre
  for (std::size_t i = 0; i < image.SizeBytes(); ++i) image.Data()[i] = 250;
  ApplyVignette(image, -255);
  EXPECT_EQ(test::PixelAt(image, 100, 50), (Rgb{250, 250, 250}));
  // The corner lies at the half diagonal: 250 * (1 - 255/256) = 0.98.
  EXPECT_EQ(test::PixelAt(image, 0, 0).r, 1);
  Bitmap bright(200, 100);
  for (std::size_t i = 0; i < bright.SizeBytes(); ++i) bright.Data()[i] = 100;
  ApplyVignette(bright, 255);
  EXPECT_EQ(test::PixelAt(bright, 0, 0).r, 200);  // 100 * (1 + 255/256) = 199.6
  EXPECT_EQ(test::PixelAt(bright, 100, 50).r, 100);
}

TEST(Vignette, StrengthsBeyondTheRangeActAsTheLimit) {
  const Bitmap source = test::RandomPicture(120, 80, PixelFormat::Bgr24, 9);
  for (int beyond : {-356, -100000, 2147483647, -2147483647 - 1}) {
    Bitmap image = source, limit = source;
    ApplyVignette(image, beyond);
    ApplyVignette(limit, beyond < 0 ? -255 : 255);
    EXPECT_EQ(image, limit) << beyond;
  }
}

TEST(Vignette, BandsOfAnyHeightCoverEveryRowOnce) {
  // Each band alone, in any order, and band 0 for all rows: every row is scaled once.
  for (int h : {1, 2, 5, 16, 17, 33}) {
    const Bitmap source = test::RandomPicture(40, h, PixelFormat::Bgr24, h);
    const VignetteShape shape = PrepareVignette(-180, 40, h);
    Bitmap banded = source, whole = source;
    for (int q = kStageBands; q >= 1; --q) ApplyVignetteBand(banded, shape, q);
    ApplyVignetteBand(whole, shape, 0);
    EXPECT_EQ(banded, NaiveVignette(source, -180)) << h;
    EXPECT_EQ(whole, banded) << h;
  }
}

}  // namespace
}  // namespace quintaro
