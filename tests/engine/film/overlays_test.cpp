#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include <fstream>

#include "engine/film/film_border.h"
#include "engine/film/film_test_support.h"
#include "engine/film/flash.h"
#include "engine/film/flash_positions.h"
#include "engine/film/overlay.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/test_pictures.h"
#include "platform/imageops/dilate.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

using film_test::EffectsFolder;
using film_test::Flat;
using film_test::GeometryOf;
using film_test::FormulaGenerator;
using film_test::LogCatcher;

// One channel of the merge formula with a flat picture above.
std::uint8_t Merged(int below, int above, int transparency, bool screen) {
  const double blend = screen ? 255 - (255.0 - below) * (255.0 - above) / 255 : below * above / 255.0;
  const double a = 255 * (transparency / 255.0 / 255.0);
  return ToByteRange(below * (1 - a) + blend * a);
}

class Overlays : public testing::Test {
 protected:
  EffectsFolder folder_;
  OverlayPictures pictures_{folder_.path()};
  LogCatcher log_;
};

TEST_F(Overlays, IndexSelectsPictureOperationAndTransparency) {
  // Index 7 is the last scratches picture (opaque screen), 8 the first dust picture
  // (multiply at 127), 17 the first light leak (screen at 200). Flat pictures of another
  // size stay flat when scaled, so every pixel follows the merge formula.
  struct Case { int index; int transparency; bool screen; };
  for (const Case c : {Case{7, 255, true}, Case{8, 127, false}, Case{16, 127, false},
                       Case{17, 200, true}, Case{50, 200, true}}) {
    folder_.Put(ScratchesDustDirtPictureName(c.index), Flat(30, 20, 90, 160, 220));
    Bitmap image = Flat(64, 48, 100, 50, 200);
    LomoRandom random;
    ASSERT_TRUE(ApplyScratchesDustDirt(image, pictures_, c.index, GeometryOf(64, 48), random, 77));
    EXPECT_EQ(test::PixelAt(image, 10, 10),
              (Rgb{Merged(100, 90, c.transparency, c.screen), Merged(50, 160, c.transparency, c.screen),
                   Merged(200, 220, c.transparency, c.screen)}))
        << c.index;
    EXPECT_EQ(test::PixelAt(image, 63, 47), test::PixelAt(image, 0, 0)) << c.index;
  }
}

Bitmap Dilated(Bitmap b, int w, int h) {
  Dilate(b, w, h);
  return b;
}

TEST_F(Overlays, ScratchesWrapAroundThePointTheSourceSizeDraws) {
  // On black, an opaque screen shows the picture itself: the result is the picture (turned
  // for a portrait, scaled in its proportions to cover) rolled so that its corner lands on
  // the drawn point, a whole picture apart.
  const Bitmap picture = test::CoordinatePicture(64, 48);
  folder_.Put(ScratchesDustDirtPictureName(3), picture);
  struct Case { int w, h; Bitmap laid; };
  const Case cases[] = {
      {64, 48, picture},                                                 // the picture's shape
      {48, 64, QuarterTurn(picture, -90)},                               // a portrait
      {48, 48, Resample(picture, 64, 48, ResampleFilter::Lanczos3)},     // a square: covered
      {32, 32, Resample(Dilated(picture, 2, 2), 43, 32, ResampleFilter::Lanczos3)},  // shrunk
  };
  for (const Case& c : cases)
    for (std::uint32_t seed : {0u, 4096u, 123457u}) {
      Bitmap image(c.w, c.h);
      LomoRandom random;
      ASSERT_TRUE(ApplyScratchesDustDirt(image, pictures_, 3, GeometryOf(c.w, c.h), random, seed));
      FormulaGenerator formula{seed};
      const int rx = formula.Random(c.w), ry = formula.Random(c.h);
      EXPECT_EQ(random.State(), formula.x);
      const int lw = c.laid.Width(), lh = c.laid.Height();
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          ASSERT_EQ(test::PixelAt(image, x, y), test::PixelAt(c.laid, (x - rx + lw) % lw, (y - ry + lh) % lh))
              << c.w << "x" << c.h << " seed " << seed << " at " << x << "," << y;
      // Same seed, same scratches.
      Bitmap again(c.w, c.h);
      ApplyScratchesDustDirt(again, pictures_, 3, GeometryOf(c.w, c.h), random, seed);
      EXPECT_EQ(again, image);
    }
}

TEST_F(Overlays, ScratchesStayAPixelWideAndBrightOnSmallPictures) {
  // A hairline one pixel wide on a picture six times the result's size.
  Bitmap scratch(300, 200);
  for (int y = 0; y < 200; ++y) std::fill_n(scratch.Row(y) + 3 * 151, 3, 255);
  folder_.Put(ScratchesDustDirtPictureName(5), scratch);
  Bitmap image(50, 34);
  LomoRandom random;
  ASSERT_TRUE(ApplyScratchesDustDirt(image, pictures_, 5, GeometryOf(50, 34), random, 9));
  for (int y : {0, 17, 33}) {
    int brightest = 0, lit = 0;
    for (int x = 0; x < 50; ++x) {
      brightest = std::max<int>(brightest, image.Row(y)[3 * x]);
      lit += image.Row(y)[3 * x] > 128;
    }
    EXPECT_GE(brightest, 200) << y;  // a plain shrink leaves about 255 / 6
    EXPECT_LE(lit, 2) << y;          // and still a hairline
  }
}

TEST_F(Overlays, MissingPicturesAreSkippedAndLogged) {
  const Bitmap source = Flat(32, 24, 10, 20, 30);
  Bitmap image = source;
  LomoRandom random(5);
  EXPECT_FALSE(ApplyScratchesDustDirt(image, pictures_, 0, GeometryOf(32, 24), random, 1));
  EXPECT_TRUE(log_.Mentions("index 0"));
  EXPECT_FALSE(ApplyScratchesDustDirt(image, pictures_, 9, GeometryOf(32, 24), random, 1));
  EXPECT_TRUE(log_.Mentions("scratchdustdirt9.jpg"));
  // A missing scratches picture still takes its two draws: what follows stays the same.
  EXPECT_FALSE(ApplyScratchesDustDirt(image, pictures_, 2, GeometryOf(32, 24), random, 1));
  FormulaGenerator formula{1};
  formula.Random(32);
  formula.Random(24);
  EXPECT_EQ(random.State(), formula.x);
  EXPECT_FALSE(ApplyFilm(image, pictures_, GeometryOf(32, 24)));
  EXPECT_TRUE(log_.Mentions("film.jpg"));
  EXPECT_FALSE(ApplyFlash(image, pictures_, fcRed, 8, 100, GeometryOf(32, 24)));
  EXPECT_TRUE(log_.Mentions("position 8"));
  EXPECT_EQ(image, source);

  // A picture deleted after use is not taken from the cache.
  folder_.Put("film.jpg", Flat(8, 8, 128, 128, 128));
  EXPECT_TRUE(ApplyFilm(image, pictures_, GeometryOf(32, 24)));
  folder_.Remove("film.jpg");
  const Bitmap before = image;
  EXPECT_FALSE(ApplyFilm(image, pictures_, GeometryOf(32, 24)));
  EXPECT_EQ(image, before);
}

TEST_F(Overlays, FlashesScreenTheirPictureAtTheirAlpha) {
  folder_.Put("orange3.JPG", Flat(10, 10, 255, 128, 0));
  Bitmap image = Flat(40, 30, 60, 60, 60);
  EXPECT_FALSE(ApplyFlash(image, pictures_, fcOrange, 3, 0, GeometryOf(40, 30)));  // alpha 0
  EXPECT_EQ(image, Flat(40, 30, 60, 60, 60));
  ASSERT_TRUE(ApplyFlash(image, pictures_, fcOrange, 3, 44, GeometryOf(40, 30)));
  EXPECT_EQ(test::PixelAt(image, 20, 15),
            (Rgb{Merged(60, 255, 44, true), Merged(60, 128, 44, true), Merged(60, 0, 44, true)}));
  EXPECT_EQ(FlashPictureName(fcViolet, 7), "violet7.JPG");
  EXPECT_EQ(FlashPictureName(fcBlue, 1), "blue1.JPG");
}

// A border like the film picture: dark rebates above and below with square holes along
// them, white inside.
Bitmap BorderWithHoles() {
  Bitmap border = Flat(300, 200, 255, 255, 255);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const int fromEdge = std::min(y, 199 - y);
      const bool hole = fromEdge >= 9 && fromEdge < 21 && x % 25 >= 6 && x % 25 < 18;
      if (fromEdge < 30 && !hole) std::fill_n(border.Row(y) + 3 * x, 3, 20);
    }
  return border;
}

// The lengths of the light runs (above 128 in blue) along a line of pixels.
std::vector<int> LightRuns(const Bitmap& b, int x0, int y0, int dx, int dy, int count) {
  std::vector<int> runs;
  int run = 0;
  for (int i = 0; i < count; ++i) {
    if (b.Row(y0 + i * dy)[3 * (x0 + i * dx)] > 128) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

TEST_F(Overlays, TheFilmBorderTurnsForAPortraitAndKeepsItsHolesSquare) {
  folder_.Put("film.jpg", BorderWithHoles());
  // On a portrait, at any size, the rebates run down the long sides: the same twelve holes
  // at the same places of the picture.
  for (int scale : {1, 2}) {
    const int w = 100 * scale, h = 150 * scale;
    Bitmap image = Flat(w, h, 255, 255, 255);
    ASSERT_TRUE(ApplyFilm(image, pictures_, GeometryOf(w, h)));
    for (int x : {7 * scale, w - 1 - 7 * scale}) {
      const std::vector<int> holes = LightRuns(image, x, 0, 0, 1, h);
      EXPECT_EQ(holes.size(), 12u) << x;
      for (int run : holes) EXPECT_NEAR(run, 6 * scale, 1) << x;
    }
  }
  Bitmap portrait = Flat(100, 150, 255, 255, 255);
  ASSERT_TRUE(ApplyFilm(portrait, pictures_, GeometryOf(100, 150)));
  // Between the rebates everything shows, from the top to the bottom.
  EXPECT_EQ(LightRuns(portrait, 50, 0, 0, 1, 150), std::vector<int>{150});
  // A hole keeps its shape: as wide as high.
  const int holeRow = [&] {
    for (int y = 0; y < 150; ++y)
      if (portrait.Row(y)[3 * 7] > 128) return y + 3;
    return 0;
  }();
  const std::vector<int> across = LightRuns(portrait, 0, holeRow, 1, 0, 15);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_NEAR(across[0], 6, 1);

}

// A round glow on black, centred where the flash of `position` comes from.
Bitmap RoundFlash(int position) {
  const FlashAnchor a = FlashAnchorOf(position);
  Bitmap flash(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const double d2 = std::pow(x + 0.5 - a.x * 300, 2) + std::pow(y + 0.5 - a.y * 200, 2);
      std::fill_n(flash.Row(y) + 3 * x, 3, ToByteRange(255 * std::exp(-d2 / (2 * 15.0 * 15.0))));
    }
  return flash;
}

TEST_F(Overlays, FlashesStayRoundAndOnTheirShareOfEveryShape) {
  for (int position : {2, 4, 7}) {
    folder_.Put(FlashPictureName(fcBlue, position), RoundFlash(position));
    const FlashAnchor a = FlashAnchorOf(position);
    for (auto [w, h] : {std::pair{150, 100}, {100, 150}, {120, 120}}) {
      Bitmap image(w, h);
      ASSERT_TRUE(ApplyFlash(image, pictures_, fcBlue, position, 255, GeometryOf(w, h)));
      // The brightest point is the flash's anchor on the result.
      int bx = 0, by = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (image.Row(y)[3 * x] > image.Row(by)[3 * bx]) bx = x, by = y;
      EXPECT_NEAR(bx, a.x * (w - 1), 2) << position << " on " << w << "x" << h;
      EXPECT_NEAR(by, a.y * (h - 1), 2) << position << " on " << w << "x" << h;
      if (position != 4) continue;
      // Round: the glow spreads as far across as down.
      double sum = 0, mx = 0, my = 0, xx = 0, yy = 0, xy = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double v = image.Row(y)[3 * x];
          sum += v, mx += v * x, my += v * y;
        }
      mx /= sum, my /= sum;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double v = image.Row(y)[3 * x];
          xx += v * (x - mx) * (x - mx), yy += v * (y - my) * (y - my), xy += v * (x - mx) * (y - my);
        }
      EXPECT_NEAR(xx / yy, 1.0, 0.05) << w << "x" << h;
      EXPECT_NEAR(xy / std::sqrt(xx * yy), 0.0, 0.02) << w << "x" << h;
    }
  }
}

TEST(OverlayFit, PicturesKeepTheirShapeTurnedForTheOtherOrientation) {
  struct Case {
    int w, h;
    OverlayFit fit;
    OverlayCut cut;
  };
  OverlayFit whole, flash, stretched;
  whole.whole = true;
  flash.turns = false;
  flash.anchorX = flash.anchorY = 1.0;
  stretched.stretched = true;
  const Rect all{0, 0, -1, -1};
  auto cut = [](bool turned, Rect part, int w, int h) {
    OverlayCut c;
    c.turned = turned;
    c.part = part;
    c.width = w;
    c.height = h;
    return c;
  };
  // A 3000 x 2000 picture.
  const Case cases[] = {
      {1500, 1000, kCovering, cut(false, all, 1500, 1000)},             // its own shape
      {1000, 1500, kCovering, cut(true, all, 1000, 1500)},              // turned for a portrait
      {1000, 1000, kCovering, cut(false, {500, 0, 2499, 1999}, 1000, 1000)},  // the middle square
      {2000, 1000, kCovering, cut(false, {0, 250, 2999, 1749}, 2000, 1000)},  // wider: a band
      {1000, 2000, kCovering, cut(true, {250, 0, 1749, 2999}, 1000, 2000)},
      {1000, 1000, whole, cut(false, all, 1500, 1000)},                 // covering, not cut
      {800, 1000, whole, cut(true, all, 800, 1200)},
      {1000, 1000, flash, cut(false, {1000, 0, 2999, 1999}, 1000, 1000)},  // anchored, not turned
      {1000, 1500, flash, cut(false, {1667, 0, 2999, 1999}, 1000, 1500)},
      {1000, 1500, stretched, cut(true, all, 1000, 1500)},              // turned, then stretched
      {1000, 1000, stretched, cut(false, all, 1000, 1000)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitCut(3000, 2000, c.w, c.h, c.fit), c.cut) << c.w << "x" << c.h;
  // A portrait picture turns for a landscape result; a square one never turns.
  EXPECT_TRUE(FitCut(2000, 3000, 1500, 1000, kCovering).turned);
  EXPECT_FALSE(FitCut(2000, 2000, 1500, 1000, kCovering).turned);
}

TEST_F(Overlays, FilmMultipliesOverTheWholePicture) {
  Bitmap border = Flat(20, 10, 255, 255, 255);
  for (int x = 0; x < 20; ++x) border.Row(0)[3 * x] = border.Row(0)[3 * x + 1] = border.Row(0)[3 * x + 2] = 0;
  folder_.Put("film.jpg", border);
  Bitmap image = Flat(20, 10, 200, 100, 50);
  ASSERT_TRUE(ApplyFilm(image, pictures_, GeometryOf(20, 10)));
  EXPECT_EQ(test::PixelAt(image, 5, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(test::PixelAt(image, 5, 5), (Rgb{200, 100, 50}));
}

TEST(OverlayPictures, CachesEachSizeOnceAndRereadsChangedFiles) {
  EffectsFolder folder;
  OverlayPictures pictures(folder.path());
  folder.Put("a.jpg", test::RandomPicture(16, 12, PixelFormat::Bgr24, 1));
  const auto first = pictures.Get("a.jpg", 32, 24);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 32);
  EXPECT_EQ(pictures.Get("a.jpg", 32, 24), first);  // the same bitmap, not scaled again
  const auto stored = pictures.Get("a.jpg");
  EXPECT_EQ(*stored, test::RandomPicture(16, 12, PixelFormat::Bgr24, 1));
  EXPECT_EQ(pictures.CachedCount(), 2u);  // as stored and at 32 x 24

  // A grey picture comes back in colour.
  folder.Put("a.jpg", Bitmap(16, 12, PixelFormat::Gray8));
  std::filesystem::last_write_time(folder.path() / "a.jpg",
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  const auto changed = pictures.Get("a.jpg", 32, 24);
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_FALSE(changed->IsGray());
  EXPECT_EQ(test::PixelAt(*changed, 3, 3), (Rgb{0, 0, 0}));

  // Over the budget the least recently used sizes go.
  pictures.SetBudget(32 * 24 * 3 + 100);
  EXPECT_EQ(pictures.CachedCount(), 1u);
  EXPECT_EQ(pictures.Get("a.jpg", 32, 24), changed);
}

// The cuts in use fill the budget: the stored pictures they were made from do not push them
// out, so a picture shown again at the same size is not decoded and scaled again.
TEST(OverlayPictures, CutsStayCachedWithoutTheStoredPictures) {
  EffectsFolder folder;
  folder.Put("a.jpg", test::RandomPicture(160, 120, PixelFormat::Bgr24, 1));
  folder.Put("b.jpg", test::RandomPicture(160, 120, PixelFormat::Bgr24, 2));
  OverlayPictures pictures(folder.path());
  pictures.SetBudget(2 * 16 * 12 * 3);  // two cuts, far from one stored picture
  const auto a = pictures.Get("a.jpg", 16, 12);
  const auto b = pictures.Get("b.jpg", 16, 12);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pictures.Get("a.jpg", 16, 12), a);
  EXPECT_EQ(pictures.Get("b.jpg", 16, 12), b);
  EXPECT_EQ(pictures.CachedCount(), 2u);
}

TEST(OverlayPictures, CutsTurnCropAndScaleTheStoredPicture) {
  EffectsFolder folder;
  LogCatcher log;
  OverlayPictures pictures(folder.path());
  const Bitmap picture = test::CoordinatePicture(16, 12);
  folder.Put("a.jpg", picture);
  auto cut = [](bool turned, Rect part, int w, int h) {
    OverlayCut c;
    c.turned = turned;
    c.part = part;
    c.width = w;
    c.height = h;
    return c;
  };
  const Rect all{0, 0, -1, -1};
  EXPECT_EQ(*pictures.Get("a.jpg", cut(true, all, 0, 0)), QuarterTurn(picture, -90));
  EXPECT_EQ(*pictures.Get("a.jpg", cut(false, {2, 3, 9, 8}, 0, 0)), Crop(picture, {2, 3, 9, 8}));
  // Turned last, when it is smallest: columns 1..10 of the turned picture are rows 10..1.
  const Bitmap turned = *pictures.Get("a.jpg", cut(true, {1, 0, 10, 15}, 5, 8));
  EXPECT_EQ(turned, QuarterTurn(Resample(Crop(picture, {0, 1, 15, 10}), 8, 5, ResampleFilter::Lanczos3), -90));
  const Bitmap turnedFirst =
      Resample(Crop(QuarterTurn(picture, -90), {1, 0, 10, 15}), 5, 8, ResampleFilter::Lanczos3);
  for (std::size_t i = 0; i < turned.SizeBytes(); ++i)
    ASSERT_NEAR(turned.Data()[i], turnedFirst.Data()[i], 1) << i;
  // A part reaching past the picture is clipped to it; one wholly outside names nothing.
  EXPECT_EQ(*pictures.Get("a.jpg", cut(false, {10, 6, 40, 40}, 0, 0)), Crop(picture, {10, 6, 15, 11}));
  EXPECT_FALSE(pictures.Get("a.jpg", cut(false, {20, 0, 30, 5}, 4, 4)));
  EXPECT_TRUE(log.Mentions("outside"));
}

TEST(OverlayPictures, UnreadablePicturesAreAbsent) {
  EffectsFolder folder;
  LogCatcher log;
  OverlayPictures pictures(folder.path());
  std::ofstream(folder.path() / "broken.jpg") << "not a picture";
  EXPECT_FALSE(pictures.Get("broken.jpg", 10, 10));
  EXPECT_TRUE(log.Mentions("broken.jpg"));
}

}  // namespace
}  // namespace quintaro
