#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/film/bad_print.h"
#include "engine/film/film_test_support.h"
#include "engine/film/grain.h"
#include "engine/film/grain_measures.h"
#include "engine/film/grain_picture.h"
#include "engine/film/random_params.h"
#include "engine/film/vignette.h"
#include "engine/lomo_processor.h"
#include "engine/multiplier/multiplier_image.h"
#include "engine/test_pictures.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using film_test::EffectsFolder;
using film_test::Flat;
using film_test::FormulaGenerator;
using film_test::LogCatcher;

TLomoProcessorParamsV2 EditorRecord() {
  TLomoProcessorParamsV2 r{};
  for (T8PointsArray* c : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints,
                           &r.BlueCurvePoints})
    *c = IdentityCurve();
  return r;
}

class FilmEngine : public testing::Test {
 protected:
  fs::path SavePng(const Bitmap& picture, const std::string& name, int compression = 9) {
    SaveOptions options;
    options.pngCompressionLevel = compression;
    SaveImageFile(picture, photos_ / name, options);
    return photos_ / name;
  }
  // An engine on `file` at the picture's own height, reading this test's effects folder.
  void Prepare(TLomoProcessor& engine, const fs::path& file, int height) {
    engine.SetEffectsFolder(effects_.path());
    engine.SetResultImageHeight(height);
    engine.PrepairImage(file);
  }

  testing_support::TempFolder photos_;
  EffectsFolder effects_;
  LogCatcher log_;
};

TEST_F(FilmEngine, ScratchesAndBadPrintFollowTheSourceFileSize) {
  // Scratches screened over black show the picture itself, rolled to the drawn point.
  const int w = 64, h = 48;
  const Bitmap scratches = test::CoordinatePicture(w, h);
  effects_.Put("scratchdustdirt4.jpg", scratches);
  const fs::path a = SavePng(Bitmap(w, h), "a.png", 9);
  fs::copy_file(a, photos_ / "renamed.png");
  const fs::path other = SavePng(Bitmap(w, h), "other.png", 0);  // same pixels, larger file
  ASSERT_NE(fs::file_size(a), fs::file_size(other));

  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyScratchesDustDirt = 1;
  record.ScratchesDustDirtIndex = 4;
  auto render = [&](const fs::path& file) {
    TLomoProcessor engine;
    Prepare(engine, file, h);
    engine.ApplyEffects(record);
    return engine.BitmapWithEffects();
  };
  const Bitmap first = render(a);
  FormulaGenerator formula{static_cast<std::uint32_t>(fs::file_size(a))};
  const int rx = formula.Random(w), ry = formula.Random(h);
  EXPECT_EQ(test::PixelAt(first, rx, ry), test::PixelAt(scratches, 0, 0));
  EXPECT_EQ(test::PixelAt(first, 0, 0), test::PixelAt(scratches, (w - rx) % w, (h - ry) % h));
  EXPECT_EQ(render(photos_ / "renamed.png"), first);  // renaming keeps the pattern
  EXPECT_NE(render(other), first);                    // another size changes it

  // The bad print of the colours stage moves blue and green as the file size says.
  const Bitmap picture = test::CoordinatePicture(400, 300);
  const fs::path wide = SavePng(picture, "wide.png");
  TLomoProcessorParamsV2 misprint = EditorRecord();
  misprint.ApplyBadPrint = 1;
  TLomoProcessor engine;
  Prepare(engine, wide, 300);
  const TLomoProcessorParamsV2 applied = engine.ApplyEffects(misprint);
  EXPECT_TRUE(applied.ApplyBadPrint);
  Bitmap expected = picture;
  LomoRandom random;
  ApplyBadPrint(expected, random, static_cast<std::uint32_t>(fs::file_size(wide)));
  EXPECT_EQ(engine.BitmapWithEffects(), expected);
  EXPECT_NE(expected, picture);
}

TEST_F(FilmEngine, GeneralEffectsChangeThePictureAndTheQuatroShiftComesBack) {
  effects_.Put("scratchdustdirt12.jpg", Flat(30, 20, 200, 200, 200));
  effects_.Put("film.jpg", Flat(30, 20, 250, 250, 250));
  effects_.Put("quatro.jpg", Flat(30, 20, 240, 240, 240));
  effects_.Put("violet2.JPG", Flat(30, 20, 120, 0, 160));
  const Bitmap picture = test::RandomPicture(120, 80, PixelFormat::Bgr24, 21);
  const fs::path file = SavePng(picture, "photo.png");

  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyVignette = 1;
  record.VignetteStregth = -150;
  record.ApplyScratchesDustDirt = 1;
  record.ScratchesDustDirtIndex = 12;
  record.ApplyFilm = record.ApplyGhost = record.ApplyQuatro = 1;
  record.VioletFlashParms = {2, 180};
  TLomoProcessor engine;
  Prepare(engine, file, 80);
  const TLomoProcessorParamsV2 applied = engine.ApplyEffects(record);
  const Bitmap result = engine.BitmapWithEffects();
  EXPECT_NE(result, picture);
  EXPECT_EQ(result.Width(), 120);
  // A shift of 0 is drawn from the photograph's seed: Random(ceil(120 / 6)).
  FormulaGenerator formula{static_cast<std::uint32_t>(fs::file_size(file))};
  const int shift = std::max(1, formula.Random(20));
  EXPECT_EQ(applied.QuatroOneShift, shift / 120.0);
  EXPECT_TRUE(applied.ApplyVioletFlash);  // marked by the flash, which its alpha turned on
  EXPECT_EQ(applied.VioletFlashParms.alpha, 180);

  // The returned record repeats the strips on another engine, whatever its generator says.
  TLomoProcessor again;
  Prepare(again, file, 80);
  again.RandomGenerator().Seed(99);
  again.ApplyEffects(applied);
  EXPECT_EQ(again.BitmapWithEffects(), result);
  // Without quatro the shift goes back as 0.
  record.ApplyQuatro = 0;
  record.QuatroOneShift = 0.25;
  EXPECT_EQ(again.ApplyEffects(record).QuatroOneShift, 0.0);
}

TEST_F(FilmEngine, QuatroDrawsTheSameShiftForOnePhotographInEveryEngine) {
  // A photograph whose columns all differ, rendered by fresh engines (an export makes one per
  // picture, and the editor's controls hand over a shift of 0) at two sizes.
  const fs::path file = SavePng(test::CoordinatePicture(600, 400), "photo.png");
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyQuatro = 1;
  auto render = [&](int height, double& shift) {
    TLomoProcessor engine;
    Prepare(engine, file, height);
    engine.RandomGenerator().Seed(height * 7919u);  // whatever the generator held before
    shift = engine.ApplyEffects(record).QuatroOneShift;
    return engine.BitmapWithEffects();
  };
  double first = 0, second = 0, small = 0;
  const Bitmap a = render(400, first), b = render(400, second);
  render(200, small);
  EXPECT_GT(first, 0.0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(a, b);
  EXPECT_NEAR(small, first, 1.0 / 300);  // the same shift at another size, to a pixel
  // The four strips show four different parts of the photograph.
  const int strip = 150;
  for (int k = 1; k < 4; ++k)
    EXPECT_NE(test::SourceOf(a, k * strip, 100).x, test::SourceOf(a, (k - 1) * strip, 100).x) << k;
}

TEST_F(FilmEngine, VignetteAloneMatchesTheEffectAndStrengthZeroChangesNothing) {
  const Bitmap picture = test::RandomPicture(90, 60, PixelFormat::Bgr24, 2);
  const fs::path file = SavePng(picture, "p.png");
  TLomoProcessor engine;
  Prepare(engine, file, 60);
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyVignette = 1;
  record.VignetteStregth = 0;
  engine.ApplyEffects(record);
  EXPECT_EQ(engine.BitmapWithEffects(), picture);
  record.VignetteStregth = -255;
  engine.PrepairImage(file);
  engine.ApplyEffects(record);
  Bitmap expected = picture;
  ApplyVignette(expected, -255);
  EXPECT_EQ(engine.BitmapWithEffects(), expected);
}

TEST_F(FilmEngine, MissingPicturesAreSkippedAndTheRenderGoesOn) {
  const Bitmap picture = test::RandomPicture(60, 40, PixelFormat::Bgr24, 4);
  const fs::path file = SavePng(picture, "p.png");
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyScratchesDustDirt = 1;
  record.ScratchesDustDirtIndex = 30;
  record.ApplyFilm = 1;
  record.RedFlashParms = {5, 200};
  record.ApplyVignette = 1;
  record.VignetteStregth = -200;
  TLomoProcessor engine;
  Prepare(engine, file, 40);
  EXPECT_NO_THROW(engine.ApplyEffects(record));
  Bitmap expected = picture;
  ApplyVignette(expected, -200);
  EXPECT_EQ(engine.BitmapWithEffects(), expected);
  EXPECT_TRUE(log_.Mentions("scratchdustdirt30.jpg"));
  EXPECT_TRUE(log_.Mentions("film.jpg"));
  EXPECT_TRUE(log_.Mentions("red5.JPG"));
}

TEST_F(FilmEngine, FlashesAreDrawnByTheirAlphaAndTakeTheirPositions) {
  effects_.Put("green3.JPG", Flat(10, 10, 0, 255, 0));
  const Bitmap picture = Flat(40, 30, 50, 50, 50);
  const fs::path file = SavePng(picture, "p.png");
  TLomoProcessor engine;
  Prepare(engine, file, 30);
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyGreenFlash = 1;  // the switch alone draws nothing
  record.GreenFlashParms = {3, 0};
  engine.ApplyEffects(record);
  EXPECT_EQ(engine.BitmapWithEffects(), picture);
  record.GreenFlashParms = {3, 255};
  engine.ApplyEffects(record);
  EXPECT_EQ(test::PixelAt(engine.BitmapWithEffects(), 7, 7), (Rgb{50, 255, 50}));

  // Six flashes at 1..6, then one at 7: every position is taken, and the random effects still
  // find positions in a bounded search.
  TLomoProcessorParamsV2 six = EditorRecord();
  int position = 1;
  for (const FlashField& f : kFlashDrawOrder) six.*f.params = {position++, 10};
  engine.ApplyEffects(six);
  TLomoProcessorParamsV2 seventh = EditorRecord();
  seventh.BlueFlashParms = {7, 10};
  engine.ApplyEffects(seventh);
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    engine.RandomGenerator().Seed(seed);
    const TLomoProcessorParamsV2 r = engine.RandomParams(EditorRecord());
    for (const FlashField& f : kFlashDrawOrder)
      if (r.*f.apply) {
        ASSERT_TRUE((r.*f.params).position >= 1 && (r.*f.params).position <= 7);
      }
  }
  // Preparing again frees them.
  engine.PrepairImage(file);
  std::bitset<256> none;
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    engine.RandomGenerator().Seed(seed);
    LomoRandom same(seed);
    EXPECT_TRUE(engine.RandomParams(EditorRecord()) ==
                RandomParams(EditorRecord(), {40, 30, 30, &none}, same));
  }
}

// Flashes and scratches fitted ahead on another thread are the ones the application draws: the same bytes
// as fitting them while drawing, for the record fitted ahead and for another one; an engine
// ended with a fit in progress waits for it.
TEST_F(FilmEngine, PicturesFittedAheadDrawTheSameAsFittedWhileDrawing) {
  Bitmap flash(37, 23);
  for (int y = 0; y < flash.Height(); ++y)
    for (int x = 0; x < flash.Width() * 3; ++x) flash.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  effects_.Put("green3.JPG", flash);
  effects_.Put("red5.JPG", flash);
  effects_.Put("scratchdustdirt3.jpg", flash);
  effects_.Put("scratchdustdirt12.jpg", flash);
  const fs::path file = SavePng(Flat(40, 30, 50, 60, 70), "p.png");
  TLomoProcessorParamsV2 first = EditorRecord(), second = EditorRecord();
  first.GreenFlashParms = {3, 200};
  first.ApplyScratchesDustDirt = 1;
  first.ScratchesDustDirtIndex = 3;
  second.RedFlashParms = {5, 150};
  second.GreenFlashParms = {3, 90};
  second.ApplyScratchesDustDirt = 1;
  second.ScratchesDustDirtIndex = 12;

  TLomoProcessor plain, ahead;
  Prepare(plain, file, 30);
  Prepare(ahead, file, 30);
  for (const TLomoProcessorParamsV2* record : {&first, &second}) {
    plain.ApplyEffects(*record);
    ahead.FitEffectsPicturesAhead(first);
    ahead.ApplyEffects(*record);
    EXPECT_EQ(ahead.BitmapWithEffects(), plain.BitmapWithEffects());
  }
  EXPECT_NE(plain.BitmapWithEffects(), Flat(40, 30, 50, 60, 70));
  {
    TLomoProcessor ended;
    Prepare(ended, file, 30);
    ended.FitEffectsPicturesAhead(second);
  }
}

TEST_F(FilmEngine, RandomParamsDrawTheSameFromTheSameStateAndReadTheWorkingSize) {
  const fs::path landscape = SavePng(Flat(60, 40, 1, 2, 3), "l.png");
  const fs::path portrait = SavePng(Flat(40, 60, 1, 2, 3), "p.png");
  TLomoProcessor a, b;
  Prepare(a, landscape, 40);
  Prepare(b, portrait, 60);
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    a.RandomGenerator().Seed(seed);
    b.RandomGenerator().Seed(seed);
    const TLomoProcessorParamsV2 l = a.RandomParams(EditorRecord());
    const TLomoProcessorParamsV2 p = b.RandomParams(EditorRecord());
    ASSERT_EQ(a.RandomGenerator().State(), b.RandomGenerator().State());
    ASSERT_FALSE(p.ApplyQuatro || p.ApplyFilm);
    a.RandomGenerator().Seed(seed);
    ASSERT_TRUE(a.RandomParams(EditorRecord()) == l);
  }
}

TEST_F(FilmEngine, GrainPictureGoesThroughItsMultiplierAtTheGrainStrength) {
  const Bitmap picture = test::RandomPicture(200, 100, PixelFormat::Bgr24, 13);
  const fs::path file = SavePng(picture, "p.png");
  TLomoProcessor engine;
  Prepare(engine, file, 100);
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyNoise = 1;
  record.Noise = 120;
  const TLomoProcessorParamsV2 applied = engine.ApplyEffects(record);
  EXPECT_TRUE(applied.ApplyNoise);

  // The picture's own grain at full size, seeded by the file's size, overlaid, as a multiplier.
  GrainView view;
  view.width = view.fullWidth = 200;
  view.height = view.fullHeight = 100;
  view.seed = static_cast<std::uint32_t>(fs::file_size(file));
  Bitmap multiplier;
  PrepairMultiplierBitmap(GrainOverlaid(picture, GrainPicture(view)), picture, multiplier);
  Bitmap expected = picture;
  QuarterFlags flags;
  ApplyMultiplierImage(expected, multiplier, 120, flags);
  EXPECT_EQ(engine.BitmapWithEffects(), expected);

  record.Noise = 0;  // strength 0 leaves the picture
  engine.ApplyEffects(record);
  EXPECT_EQ(engine.BitmapWithEffects(), picture);
}

// Mid grey with grain, on screen and exported at full size then reduced to the screen's size:
// the same deviation on every shape; at 100 % a fine grain at every size.
TEST_F(FilmEngine, GrainOnScreenIsTheExportReducedAndFineAtFullSize) {
  TLomoProcessorParamsV2 record = EditorRecord();
  record.ApplyNoise = 1;
  record.Noise = 200;
  const struct {
    int width, height, screenHeight;
  } shapes[] = {{900, 600, 150}, {600, 900, 150}, {750, 750, 150}, {1500, 1000, 240}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    const fs::path file = SavePng(Flat(shape.width, shape.height, 128, 128, 128),
                                  "grey" + std::to_string(shape.width) + ".png");
    TLomoProcessor screen, full;
    Prepare(screen, file, shape.screenHeight);
    Prepare(full, file, shape.height);
    screen.ApplyEffects(record);
    full.ApplyEffects(record);
    const Bitmap& onScreen = screen.BitmapWithEffects();
    const Bitmap reduced = Resample(full.BitmapWithEffects(), onScreen.Width(), onScreen.Height(),
                                    ResampleFilter::Linear);
    const double screenDeviation = film_test::GreenDeviation(onScreen);
    EXPECT_GT(screenDeviation, 2.0);
    EXPECT_NEAR(screenDeviation / film_test::GreenDeviation(reduced), 1.0, 0.15);
    EXPECT_LE(film_test::CorrelationLength(Crop(full.BitmapWithEffects(), Rect{0, 0, 299, 199})), 3.0);
  }
}

TEST_F(FilmEngine, AddGrainDrawsTheSameGrainFromTheSameSeed) {
  Bitmap image = test::RandomPicture(30, 20, PixelFormat::Bgr24, 8);
  Bitmap same = image;
  LomoRandom a(3), b(3);
  AddGrain(image, 32, a);
  AddGrain(same, 32, b);
  EXPECT_EQ(image, same);
}

}  // namespace
}  // namespace quintaro
