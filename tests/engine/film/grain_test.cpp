#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/film/bad_print.h"
#include "engine/film/film_test_support.h"
#include "engine/film/grain.h"
#include "engine/film/grain_picture.h"
#include "engine/film/grain_measures.h"
#include "engine/test_pictures.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

using film_test::FormulaGenerator;

// One draw per pixel, row by row, red first: the sequential pass.
Bitmap NaiveGrain(Bitmap image, int n, std::uint32_t seed) {
  FormulaGenerator random{seed};
  const int channels = image.Channels();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const long k = n > 0 ? random.Random(static_cast<std::uint64_t>(n)) : (random.Random(1), 0);
      const double f = (k - n / 2 + 255) / 255.0;
      std::uint8_t* p = image.Row(y) + channels * x;
      for (int c = channels - 1; c >= 0; --c) p[c] = ToByteRange(p[c] * f);
    }
  return image;
}

TEST(AddGrain, BandedBytesEqualOneSequentialPass) {
  // 400 x 300 is large enough to be spread over the bands; 2000 draws use no table.
  for (int n : {0, 1, 32, 255, 2000, -40}) {
    for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
      const Bitmap source = test::RandomPicture(400, 300, format, 11);
      Bitmap image = source;
      LomoRandom random(31337);
      AddGrain(image, n, random);
      ASSERT_EQ(image, NaiveGrain(source, n, 31337)) << "n " << n;
      LomoRandom after(31337);
      after.Skip(400 * 300);
      EXPECT_EQ(random.State(), after.State());  // one draw per pixel, as if sequential
    }
  }
}

TEST(AddGrain, SameSeedSameGrain) {
  const Bitmap source = test::RandomPicture(50, 40, PixelFormat::Bgr24, 2);
  Bitmap a = source, b = source;
  LomoRandom first(99), second(99);
  AddGrain(a, 32, first);
  AddGrain(b, 32, second);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, source);
}

TEST(BadPrint, OffsetsComeFromTheSeedAndMoveBlueAndGreen) {
  LomoRandom random(7);
  const BadPrintOffsets o = DrawBadPrintOffsets(random, 555, 1000);
  FormulaGenerator formula{555};
  const int a = formula.Random(10), b = formula.Random(10), c = formula.Random(10),
            d = formula.Random(10);
  EXPECT_EQ(o, (BadPrintOffsets{b, a, d, c}));
  EXPECT_EQ(DrawBadPrintOffsets(random, 555, 1000), o);  // the same file, the same misprint

  // A seed whose offsets are not zero on a picture where each pixel knows its place.
  std::uint32_t seed = 0;
  BadPrintOffsets moved;
  for (;; ++seed) {
    moved = DrawBadPrintOffsets(random, seed, 300);
    if (moved.blueX > 0 && moved.blueY > 0 && moved.greenX > 0 && moved.greenY > 0) break;
  }
  const Bitmap source = test::CoordinatePicture(300, 200);
  Bitmap image = source;
  ApplyBadPrint(image, random, seed);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 300; x += 5) {
      const Rgb p = test::PixelAt(image, x, y);
      const int bx = x - moved.blueX, by = y - moved.blueY, gx = x - moved.greenX, gy = y - moved.greenY;
      // The uncovered edge repeats the nearest picture pixel.
      EXPECT_EQ(p.b, test::PixelAt(source, std::max(bx, 0), std::max(by, 0)).b);
      EXPECT_EQ(p.g, test::PixelAt(source, std::max(gx, 0), std::max(gy, 0)).g);
      EXPECT_EQ(p.r, test::PixelAt(source, x, y).r);
    }
}

TEST(BadPrint, NarrowPicturesDoNotMove) {
  // round(149 / 100) = 1: every offset is Random(1) = 0.
  const Bitmap source = test::RandomPicture(149, 20, PixelFormat::Bgr24, 6);
  for (std::uint32_t seed : {0u, 1u, 77777u}) {
    Bitmap image = source;
    LomoRandom random;
    ApplyBadPrint(image, random, seed);
    EXPECT_EQ(image, source);
  }
  // From 150 on they may: round(1.5) = 2 gives offsets 0 or 1.
  LomoRandom random;
  bool moved = false;
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    const BadPrintOffsets o = DrawBadPrintOffsets(random, seed, 150);
    EXPECT_LE(std::max({o.blueX, o.blueY, o.greenX, o.greenY}), 1);
    moved = moved || o.blueX == 1;
  }
  EXPECT_TRUE(moved);
}

GrainView WholeView(int width, int height, int fullWidth, int fullHeight, std::uint32_t seed) {
  GrainView view;
  view.width = width;
  view.height = height;
  view.fullWidth = fullWidth;
  view.fullHeight = fullHeight;
  view.seed = seed;
  return view;
}

TEST(GrainPicture, APartAtFullSizeIsTheWholePicturesGrainAtItsPlace) {
  const Bitmap whole = GrainPicture(WholeView(300, 200, 300, 200, 41));
  ASSERT_EQ(whole.Width(), 300);
  ASSERT_EQ(whole.Height(), 200);
  GrainView part = WholeView(70, 50, 300, 200, 41);
  part.fullSizePart = true;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{123, 77}, std::pair{230, 150}}) {
    part.originX = x;
    part.originY = y;
    EXPECT_EQ(GrainPicture(part), Crop(whole, Rect{x, y, x + 69, y + 49})) << x << "," << y;
  }
  EXPECT_EQ(GrainPicture(WholeView(300, 200, 300, 200, 41)), whole);  // the same file, the same grain
  EXPECT_NE(GrainPicture(WholeView(300, 200, 300, 200, 42)), whole);
  for (int y = 0; y < 200; y += 13)
    for (int x = 0; x < 300; x += 7) {
      const std::uint8_t* p = whole.Row(y) + 3 * x;
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);  // grey
    }
}

// The grain of a smaller view has the deviation of the full-size grain averaged over each
// of its pixels: on every shape, at whole and at fractional scales.
TEST(GrainPicture, ASmallerViewHasTheDeviationOfTheFullSizeGrainAveraged) {
  const struct {
    int fullWidth, fullHeight, width, height;
  } cases[] = {{1200, 800, 300, 200}, {800, 1200, 200, 300}, {1000, 1000, 270, 270},
               {1200, 800, 810, 540}, {1500, 1000, 150, 100}};
  for (const auto& c : cases) {
    const Bitmap full = GrainPicture(WholeView(c.fullWidth, c.fullHeight, c.fullWidth, c.fullHeight, 5));
    const double reduced = film_test::GreenDeviation(Resample(full, c.width, c.height, ResampleFilter::Linear));
    const double view =
        film_test::GreenDeviation(GrainPicture(WholeView(c.width, c.height, c.fullWidth, c.fullHeight, 5)));
    EXPECT_NEAR(view / reduced, 1.0, 0.1) << c.fullWidth << "x" << c.fullHeight << " as " << c.width << "x"
                                           << c.height << ": " << view << " vs " << reduced;
  }
}

// A larger photograph gets a finer grain: stronger at each pixel, never spread over more than
// a few pixels, and as strong on a view of the reference size.
TEST(GrainPicture, FullSizeGrainIsFineAndSetOnThePicture) {
  double last = 0;
  for (const int side : {800, 2400, 4000}) {
    const Bitmap full = GrainPicture(WholeView(side, side * 2 / 3, side, side * 2 / 3, 9));
    const double length = film_test::CorrelationLength(Crop(full, Rect{0, 0, 399, 259}));
    EXPECT_LE(length, 3.0) << side;
    EXPECT_GE(length, 1.0) << side;  // clumps, not single pixels
    const double deviation = film_test::GreenDeviation(full);
    EXPECT_NEAR(deviation, FullSizeGrainDeviation(side), 0.05 * deviation) << side;
    EXPECT_GT(deviation, last) << side;
    last = deviation;
  }
  for (const int side : {810, 1620, 3240, 6480}) {
    const Bitmap view = GrainPicture(WholeView(kGrainReferenceSide, 1080, side, side * 2 / 3, 9));
    EXPECT_NEAR(film_test::GreenDeviation(view), kGrainReferenceDeviation, 0.1 * kGrainReferenceDeviation)
        << side;
  }
}

}  // namespace
}  // namespace quintaro
