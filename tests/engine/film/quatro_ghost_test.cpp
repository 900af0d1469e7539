#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/film/film_test_support.h"
#include "engine/film/ghost.h"
#include "engine/film/quatro.h"
#include "engine/test_pictures.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

using film_test::EffectsFolder;
using film_test::Flat;
using film_test::FormulaGenerator;
using film_test::LogCatcher;

// Column k*b + j comes from column c6 + (k+1)*s + j, or from the last column past the edge.
Bitmap NaiveStrips(const Bitmap& image, int s) {
  const int w = image.Width();
  const int b = (w + 3) / 4, c6 = (w + 5) / 6;
  Bitmap out(w, image.Height());
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < b && k * b + j < w; ++j) {
      const long from = std::min<long>(c6 + (k + 1L) * s + j, w - 1);
      for (int y = 0; y < image.Height(); ++y)
        for (int c = 0; c < 3; ++c) out.Row(y)[3 * (k * b + j) + c] = image.Row(y)[3 * from + c];
    }
  return out;
}

TEST(Quatro, StripsMatchTheRuleAndLargeShiftsRepeatTheEdgeColumn) {
  for (int w : {24, 25, 101, 600}) {
    const Bitmap source = test::RandomPicture(w, 7, PixelFormat::Bgr24, w);
    for (int s : {0, 1, w / 7, (w * 146) / 1000 + 1, w / 6, w / 2, w}) {
      Bitmap image = source;
      ApplyQuatroStrips(image, s);
      ASSERT_EQ(image, NaiveStrips(source, s)) << "w " << w << " s " << s;
    }
  }
}

TEST(Quatro, BandsAreTheStripsOfThePictureTurnedAQuarter) {
  for (int h : {24, 25, 101}) {
    const Bitmap source = test::RandomPicture(9, h, PixelFormat::Bgr24, h);
    for (int s : {0, 1, h / 7, h / 2, h}) {
      Bitmap bands = source;
      ApplyQuatroBands(bands, s);
      Bitmap turned = QuarterTurn(source, 90);
      ApplyQuatroStrips(turned, s);
      ASSERT_EQ(bands, QuarterTurn(turned, -90)) << "h " << h << " s " << s;
    }
  }
}

TEST(Quatro, APortraitGetsBandsUnderTheTurnedFrame) {
  EffectsFolder folder;
  OverlayPictures pictures(folder.path());
  // A frame with black gaps on the quarter lines, white elsewhere.
  Bitmap frame = Flat(60, 40, 255, 255, 255);
  for (int y = 0; y < 40; ++y)
    for (int x : {14, 15, 29, 30, 44, 45}) std::fill_n(frame.Row(y) + 3 * x, 3, 0);
  folder.Put("quatro.jpg", frame);
  FilmGeometry geometry;
  geometry.resultWidth = 40;
  geometry.resultHeight = 60;
  const Bitmap source = test::CoordinatePicture(40, 60);
  Bitmap image = source;
  LomoRandom random;
  double shift = 0;
  ApplyQuatro(image, pictures, shift, geometry, random, 12345);
  FormulaGenerator formula{12345};
  EXPECT_EQ(shift, std::max(1, formula.Random(10)) / 60.0);  // Random(ceil(60 / 6)): the long side
  for (int y : {14, 15, 29, 30, 44, 45}) EXPECT_LT(test::PixelAt(image, 20, y).r, 40) << y;
  for (int y : {7, 22, 37, 52}) EXPECT_GT(test::PixelAt(image, 20, y).r, 100) << y;
  Bitmap bands = source;
  ApplyQuatroBands(bands, static_cast<int>(std::lround(shift * 60)));
  EXPECT_EQ(test::SourceOf(image, 20, 52).y, test::SourceOf(bands, 20, 52).y);
}

TEST(Quatro, AStoredShiftIsKeptAndZeroDrawsOneFromThePhotograph) {
  LomoRandom random(2024);
  double shift = 0.1;
  EXPECT_EQ(QuatroShift(shift, 600, random, 77), 60);
  EXPECT_EQ(shift, 0.1);
  EXPECT_EQ(random.State(), 2024u);  // nothing drawn

  // Seeded by the photograph, whatever the generator held before: the same file draws the
  // same shift every time.
  for (std::uint32_t seed : {77u, 123456u, 4000000000u}) {
    shift = 0;
    const int drawn = QuatroShift(shift, 600, random, seed);
    FormulaGenerator formula{seed};
    EXPECT_EQ(drawn, std::max(1, formula.Random(100)));  // Random(ceil(600 / 6))
    EXPECT_EQ(shift, drawn / 600.0);
    double again = 0;
    LomoRandom other(99);
    EXPECT_EQ(QuatroShift(again, 600, other, seed), drawn);
    EXPECT_EQ(QuatroShift(again, 600, other, seed), drawn);  // the record repeats it
  }
  // A draw of 0 would give four equal strips: it becomes 1.
  shift = 0;
  EXPECT_EQ(QuatroShift(shift, 600, random, 0), 1);  // Random(100) from 0 draws 0
  shift = 0;
  EXPECT_EQ(QuatroShift(shift, 1, random, 0), 0);  // one column has nowhere to go
}

TEST(Quatro, ShiftsFromFilesAreFiniteAndWithinZeroToOne) {
  struct Case { double stored; double kept; int pixels; };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case c : {Case{1.0, 1.0, 90}, Case{7.5, 1.0, 90}, Case{1e300, 1.0, 90},
                       Case{inf, 1.0, 90}, Case{0.5, 0.5, 45}}) {
    LomoRandom random(1);
    double shift = c.stored;
    EXPECT_EQ(QuatroShift(shift, 90, random, 5), c.pixels) << c.stored;
    EXPECT_EQ(shift, c.kept);
  }
  for (double drawsAgain : {-0.25, -inf, std::nan("")}) {
    LomoRandom random(1);
    double shift = drawsAgain;
    const int s = QuatroShift(shift, 90, random, 5);
    EXPECT_TRUE(s >= 1 && s < 15) << drawsAgain;
    EXPECT_TRUE(std::isfinite(shift) && shift >= 0 && shift <= 1);
  }
}

TEST(Quatro, FrameIsMultipliedAndAMissingFrameOnlySkipsItself) {
  EffectsFolder folder;
  LogCatcher log;
  OverlayPictures pictures(folder.path());
  FilmGeometry geometry;
  geometry.resultWidth = 60;
  geometry.resultHeight = 40;
  const Bitmap source = test::RandomPicture(60, 40, PixelFormat::Bgr24, 5);
  Bitmap image = source;
  LomoRandom random;
  double shift = 0.05;
  ApplyQuatro(image, pictures, shift, geometry, random, 1);
  EXPECT_EQ(image, NaiveStrips(source, 3));
  EXPECT_TRUE(log.Mentions("quatro.jpg"));

  folder.Put("quatro.jpg", Flat(6, 4, 0, 0, 0));
  image = source;
  ApplyQuatro(image, pictures, shift, geometry, random, 1);
  EXPECT_EQ(image, Bitmap(60, 40));
}

FilmGeometry Geometry(int width, int height, int fullHeight) {
  FilmGeometry g;
  g.resultWidth = g.preparedWidth = width;
  g.resultHeight = g.preparedHeight = height;
  g.fullWidth = width * fullHeight / height;
  g.fullHeight = fullHeight;
  return g;
}

// At every size, tiny ones included: a flat picture stays flat, and a detailed one keeps
// 60 % of itself (no pixel moves further than 40 % of the full range). On a few pixels the
// shift and the blur round to nothing.
TEST(Ghost, AFlatPictureStaysFlatAndADetailedOneIsSmeared) {
  struct Size {
    int width, height, fullHeight;
  };
  for (const Size z : {Size{90, 60, 600}, Size{1, 1, 10}, Size{1, 2, 10}, Size{1, 5, 10}, Size{3, 2, 4}}) {
    Bitmap flat = Flat(z.width, z.height, 30, 140, 250);
    ApplyGhost(flat, Geometry(z.width, z.height, z.fullHeight));
    EXPECT_EQ(flat, Flat(z.width, z.height, 30, 140, 250)) << z.width << "x" << z.height;

    const Bitmap source = test::RandomPicture(z.width, z.height, PixelFormat::Bgr24, 8);
    Bitmap ghost = source;
    ApplyGhost(ghost, Geometry(z.width, z.height, z.fullHeight));
    ASSERT_EQ(ghost.Width(), z.width);
    ASSERT_EQ(ghost.Height(), z.height);
    if (z.height >= 60) {
      EXPECT_NE(ghost, source) << z.width << "x" << z.height;
    }
    for (std::size_t i = 0; i < source.SizeBytes(); ++i)
      ASSERT_LE(std::abs(ghost.Data()[i] - source.Data()[i]), 103) << z.width << "x" << z.height;
  }
}

// Squares of 90 pixels with sharp edges, at full size.
Bitmap Squares(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool light = (x / 90 + y / 90) % 2 == 0;
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = light ? 230 : 20, p[1] = light ? 200 : 40, p[2] = static_cast<std::uint8_t>(x * 255 / width);
    }
  return b;
}

// The ghost of the screen's picture and the one of the full-size picture reduced to the
// screen's size differ by little more than the rounding of the shift at the screen's size
// (a blur of a fixed number of pixels sets them five times further apart).
TEST(Ghost, OnScreenItIsTheFullSizeGhostReduced) {
  const struct {
    int width, height, screenHeight;
  } shapes[] = {{1620, 1080, 108}, {810, 1215, 135}};
  for (const auto& z : shapes) {
    const Bitmap full = Squares(z.width, z.height);
    const int screenWidth = z.width * z.screenHeight / z.height;
    Bitmap onScreen = Resample(full, screenWidth, z.screenHeight, ResampleFilter::Lanczos3);
    const Bitmap plainOnScreen = onScreen;
    FilmGeometry screen;
    screen.resultWidth = screen.preparedWidth = screenWidth;
    screen.resultHeight = screen.preparedHeight = z.screenHeight;
    screen.fullWidth = z.width;
    screen.fullHeight = z.height;
    ApplyGhost(onScreen, screen);

    Bitmap exported = full;
    FilmGeometry whole = screen;
    whole.resultWidth = whole.preparedWidth = z.width;
    whole.resultHeight = whole.preparedHeight = z.height;
    ApplyGhost(exported, whole);
    const Bitmap reduced = Resample(exported, screenWidth, z.screenHeight, ResampleFilter::Lanczos3);

    double apart = 0, ghosted = 0;
    for (std::size_t i = 0; i < reduced.SizeBytes(); ++i) {
      apart += std::abs(reduced.Data()[i] - onScreen.Data()[i]);
      ghosted += std::abs(plainOnScreen.Data()[i] - onScreen.Data()[i]);
    }
    apart /= static_cast<double>(reduced.SizeBytes());
    ghosted /= static_cast<double>(reduced.SizeBytes());
    EXPECT_GT(ghosted, 10.0) << z.width << "x" << z.height;  // there is a ghost to compare
    EXPECT_LT(apart, 0.2 * ghosted) << z.width << "x" << z.height;
  }
}

}  // namespace
}  // namespace quintaro
