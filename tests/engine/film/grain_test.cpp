#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/film/bad_print.h"
#include "engine/film/film_test_support.h"
#include "engine/film/grain.h"
#include "engine/film/grain_picture.h"
#include "engine/test_pictures.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/numeric.h"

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

TEST(GrainPicture, ZoomFollowsTheLargerResultSide) {
  EXPECT_EQ(GrainZoom(600, 400), 77);      // 76.8
  EXPECT_EQ(GrainZoom(300, 200), 64);      // at least 64
  EXPECT_EQ(GrainZoom(1620, 1080), 207);   // 207.36
  EXPECT_EQ(GrainZoom(4000, 6000), 768);
  const Bitmap grain = test::RandomPicture(100, 50, PixelFormat::Bgr24, 1);
  const Bitmap zoomed = ZoomGrainTile(grain, 207);
  EXPECT_EQ(zoomed.Width(), 162);  // 161.7
  EXPECT_EQ(zoomed.Height(), 81);  // 80.9
}

TEST(GrainPicture, ZoomCutToTheCoveredAreaIsTheCornerOfTheWholeZoom) {
  const Bitmap grain = test::RandomPicture(37, 23, PixelFormat::Bgr24, 4);
  const Bitmap whole = ZoomGrainTile(grain, 768);  // 222 x 138
  const struct { int coverWidth, coverHeight; } cases[] = {{50, 40}, {222, 20}, {1, 1}, {500, 500}};
  for (const auto& c : cases) {
    const Bitmap cut = ZoomGrainTile(grain, 768, c.coverWidth, c.coverHeight);
    const int w = std::min(c.coverWidth, whole.Width()), h = std::min(c.coverHeight, whole.Height());
    ASSERT_EQ(cut.Width(), w);
    ASSERT_EQ(cut.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(test::PixelAt(cut, x, y), test::PixelAt(whole, x, y));
  }
}

// Grain around mid grey like the effects folder's tile: noise softened over about a pixel and
// stretched to a standard deviation of about 23 levels.
Bitmap GrainLikeTile(int width, int height) {
  Bitmap tile = test::RandomPicture(width, height, PixelFormat::Gray8, 17);
  GaussianBlur(tile, 2.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) tile.Row(y)[x] = ToByteRange(128 + (tile.Row(y)[x] - 127.5) * 1.6);
  return ToColor(tile);
}

double GreenDeviation(const Bitmap& b) {
  double sum = 0, squares = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const double v = b.Row(y)[3 * x + 1];
      sum += v;
      squares += v * v;
    }
  const double n = static_cast<double>(b.PixelCount()), mean = sum / n;
  return std::sqrt(squares / n - mean * mean);
}

// The grain helper as the engine makes it for a result of rw x rh from a full x fullH source.
Bitmap Helper(const Bitmap& tile, int rw, int rh, int full, int fullH) {
  FilmGeometry g;
  g.resultWidth = rw;
  g.resultHeight = rh;
  g.fullWidth = full;
  g.fullHeight = fullH;
  return GrainHelperFromTile(ZoomGrainTile(tile, GrainZoom(rw, rh), full, fullH), g);
}

TEST(GrainPicture, FullSizeGrainIsSoftNotBlocksAndAsStrongAsOnScreen) {
  const Bitmap tile = GrainLikeTile(450, 300);
  ASSERT_GT(GreenDeviation(tile), 15);
  // A 3000 x 2000 photograph: zoom 384 enlarges the tile three times at full size.
  const Bitmap full = Helper(tile, 3000, 2000, 3000, 2000);
  ASSERT_EQ(full.Width(), 3000);
  long equal = 0, pairs = 0;
  for (int y = 0; y < full.Height(); y += 7)
    for (int x = 1; x < full.Width(); ++x, ++pairs) equal += full.Row(y)[3 * x] == full.Row(y)[3 * x - 3];
  // A nearest-pixel zoom repeats each value three times: two pairs in three are equal.
  EXPECT_LT(static_cast<double>(equal) / pairs, 0.15);

  const double onScreen = GreenDeviation(Helper(tile, 1500, 1000, 3000, 2000));
  const double atFullSize = GreenDeviation(full);
  EXPECT_NEAR(atFullSize / onScreen, 1.0, 0.25) << onScreen << " " << atFullSize;
}

TEST(GrainPicture, TilesRepeatFromTheTopLeftAndTheDetailEngineTakesItsCorner) {
  const Bitmap tile = test::CoordinatePicture(7, 5);
  const Bitmap tiled = RepeatTile(tile, 30, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(test::PixelAt(tiled, x, y), test::PixelAt(tile, x % 7, y % 5));

  FilmGeometry detail;
  detail.detailEngine = true;
  detail.resultWidth = 20;
  detail.resultHeight = 9;
  detail.fullWidth = 300;
  detail.fullHeight = 200;
  EXPECT_EQ(GrainHelperFromTile(tile, detail), RepeatTile(tile, 20, 9));

  FilmGeometry screen = detail;
  screen.detailEngine = false;
  screen.resultWidth = 150;
  screen.resultHeight = 100;
  const Bitmap helper = GrainHelperFromTile(Bitmap(4, 4), screen);
  EXPECT_EQ(helper, Bitmap(150, 100));

  // Black grain overlaid darkens every level.
  const Bitmap picture = test::RandomPicture(150, 100, PixelFormat::Bgr24, 3);
  const Bitmap overlaid = GrainOverlaid(picture, Bitmap(150, 100));
  for (std::size_t i = 0; i < picture.SizeBytes(); ++i) ASSERT_LE(overlaid.Data()[i], picture.Data()[i]);
}

}  // namespace
}  // namespace quintaro
