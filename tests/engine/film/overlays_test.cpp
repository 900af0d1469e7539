#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/film/film_border.h"
#include "engine/film/film_test_support.h"
#include "engine/film/flash.h"
#include "engine/film/overlay.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/test_pictures.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

using film_test::EffectsFolder;
using film_test::Flat;
using film_test::FormulaGenerator;
using film_test::LogCatcher;

FilmGeometry GeometryOf(int width, int height) {
  FilmGeometry g;
  g.resultWidth = g.preparedWidth = g.fullWidth = width;
  g.resultHeight = g.preparedHeight = g.fullHeight = height;
  return g;
}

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

TEST_F(Overlays, ScratchesWrapAroundThePointTheSourceSizeDraws) {
  // On black, an opaque screen shows the picture itself: the result is the picture rolled
  // so that its corner lands on the drawn point.
  const int w = 64, h = 48;
  const Bitmap picture = test::CoordinatePicture(w, h);
  folder_.Put(ScratchesDustDirtPictureName(3), picture);
  for (std::uint32_t seed : {0u, 4096u, 123457u}) {
    Bitmap image(w, h);
    LomoRandom random;
    ASSERT_TRUE(ApplyScratchesDustDirt(image, pictures_, 3, GeometryOf(w, h), random, seed));
    FormulaGenerator formula{seed};
    const int rx = formula.Random(w), ry = formula.Random(h);
    EXPECT_EQ(random.State(), formula.x);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(test::PixelAt(image, x, y),
                  test::PixelAt(picture, (x - rx + w) % w, (y - ry + h) % h))
            << "seed " << seed << " at " << x << "," << y;
    // Same seed, same scratches.
    Bitmap again(w, h);
    ApplyScratchesDustDirt(again, pictures_, 3, GeometryOf(w, h), random, seed);
    EXPECT_EQ(again, image);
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
