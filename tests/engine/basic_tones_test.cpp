/*
 * Checks the basic tone sliders and curves against a reference that computes each level from the
 * formulas. NaiveTone multiplies the slider factors for one level, rounds once and then applies
 * the channel curve and the tonal curve. ThroughLuts takes the other way, building three tables
 * and mapping the pixels through them, and both ways must agree to the byte. The later tests send
 * the same settings through TLomoProcessor, where the picture has to be prepared before effects
 * are applied, and compare the rendered picture with that same reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/colour/temperature_tint.h"
#include "engine/lomo_processor.h"
#include "engine/result_views.h"
#include "engine/tones/basic_tones.h"
#include "platform/histogram.h"
#include "test_pictures.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

// Slots without a point stay at (-1, -1). The copy has no bounds check, so the list must not be
// longer than the array.
T8PointsArray Curve(std::initializer_list<TPoint> points) {
  T8PointsArray c;
  c.fill({-1, -1});
  std::copy(points.begin(), points.end(), c.begin());
  return c;
}

struct Curves {
  T8PointsArray tonal = IdentityCurve(), red = IdentityCurve(), green = IdentityCurve(),
                blue = IdentityCurve();
};
// BasicTonesTables recognises this object by its address, so a separate set of straight curves
// would count as shaped there.
const Curves kStraight{};
const Curves kShaped{Curve({{0, 0}, {100, 120}, {199, 199}}), Curve({{0, 40}, {199, 199}}),
                     Curve({{0, 10}, {60, 30}, {150, 170}, {199, 190}}), IdentityCurve()};

int RoundHalfEvenToByte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r));
}

// Level i of one channel, straight from the formulas, for one pixel at a time.
int NaiveTone(int i, const BasicTonesSettings& s, const CurveTable& channel,
              const CurveTable& tonal) {
  // Level 0 keeps f = 0, since the factors below divide by i. Its result is then whatever the
  // curves make of 0.
  double f = 0;
  if (i > 0) {
    // The weight grows with the fourth power of the level, yet the factor returns to 1 at white,
    // where 255 - i is zero. With lights at 64 and the other sliders at 0, level 204 gets a factor
    // of about 1.192 and becomes 243.
    const double lights = std::pow(i / 255.0, 4) * ((255 - i) * 239.0 / 255) / i * s.lights / 32 + 1;
    const double shadows =
        std::pow(1 - i / 255.0, 4) * (i * 239.0 / 255) / i * s.shadows / 32 + 1;
    const int m = s.tonesMedian;
    // Positive contrast acts by its square, so 50 gives 12.5 and 200 gives 200. Negative contrast
    // is halved with whole-number division, so -55 gives -27.
    const double b = s.contrast >= 0 ? s.contrast * s.contrast / 200.0 : double(s.contrast / 2);
    // Levels up to the median are darkened and those above are brightened by half a sine wave, for
    // positive contrast. With median 128 and contrast 100, level 64 loses about 12.5 and becomes
    // 51. The split also avoids dividing by zero: with median 0 no level above 0 takes the first
    // branch, and with median 255 none takes the second.
    const double contrast =
        i <= m ? 1 - std::sin(i * 0.02454369 * 127 / m) * b * 0.25 / i * std::sqrt(m / 127.0)
               : 1 + std::sin((i - m) * 0.02454369 * 127 / (255 - m)) * b * 0.25 / i *
                         std::sqrt((255 - m) / 127.0);
    // Brightness decides how much of the exposure multiplier counts: none at 0, all of it at 255.
    // A negative brightness turns the effect round, so -100 with a multiplier of 1.3 gives a gain
    // of about 0.88.
    const double gain = (s.brightness / 255.0) * (s.exposureMultiplier - 1) + 1;
    const int br = s.brightness;
    double curve = 1;
    // Blends a curved level with the plain one. The squares are divided as whole numbers, which
    // the tables have to reproduce. The two weights still add up to 1 at a brightness of 256,
    // where the second falls just below zero.
    if (br > 0) curve = (br / 255.0 * (255 - (255 - i) * (255 - i) / 256) + (255 - br) / 255.0 * i) / i;
    if (br < 0) curve = (-br / 255.0 * (i * i / 256) + (br + 255) / 255.0 * i) / i;
    f = lights * gain * curve * contrast * shadows;
  }
  const int v = RoundHalfEvenToByte(i * f);
  // The order matters: the channel curve sees the rounded slider result, and the tonal curve sees
  // the output of the channel curve.
  return tonal[channel[v]];
}

Bitmap NaiveTones(const Bitmap& picture, const BasicTonesSettings& s, const Curves& c) {
  const CurveTable tonal = CurveTableOf(c.tonal), red = CurveTableOf(c.red),
                   green = CurveTableOf(c.green), blue = CurveTableOf(c.blue);
  Bitmap out = picture;
  for (int y = 0; y < out.Height(); ++y) {
    std::uint8_t* p = out.Row(y);
    for (int x = 0; x < out.Width(); ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(NaiveTone(p[0], s, blue, tonal));
      p[1] = static_cast<std::uint8_t>(NaiveTone(p[1], s, green, tonal));
      p[2] = static_cast<std::uint8_t>(NaiveTone(p[2], s, red, tonal));
    }
  }
  return out;
}

// Every level in every channel, in several combinations.
Bitmap AllLevels() {
  Bitmap b(256, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x);
      // The offsets differ from row to row, so a level of one channel meets several levels of the
      // others. A table applied to the wrong channel would show up.
      p[1] = static_cast<std::uint8_t>((x + 85 * y) & 255);
      p[2] = static_cast<std::uint8_t>((255 - x + 40 * y) & 255);
    }
  return b;
}

Bitmap ThroughLuts(const Bitmap& picture, const BasicTonesSettings& s, const Curves& c) {
  const CurveTable tonal = CurveTableOf(c.tonal), red = CurveTableOf(c.red),
                   green = CurveTableOf(c.green), blue = CurveTableOf(c.blue);
  // The curves go in as tonal, red, green, blue, while the pixels are stored blue first.
  const ChannelLuts luts = BuildBasicTonesLuts(s, {tonal, red, green, blue});
  Bitmap out = picture;
  for (int y = 0; y < out.Height(); ++y) MapPixelsThroughLuts(out.Row(y), out.Row(y), nullptr, out.Width(), luts);
  return out;
}

struct ToneCase {
  BasicTonesSettings settings;
  const Curves* curves;
};

class BasicTonesTables : public testing::TestWithParam<ToneCase> {};

TEST_P(BasicTonesTables, MatchTheNaiveReference) {
  const Bitmap picture = AllLevels();
  const ToneCase& c = GetParam();
  const Bitmap fast = ThroughLuts(picture, c.settings, *c.curves);
  EXPECT_EQ(fast, NaiveTones(picture, c.settings, *c.curves));
  const BasicTonesSettings& s = c.settings;
  // Agreement alone would also hold if both ways left the picture untouched, so settings that
  // should act must change it too.
  if (s.contrast != 0 || s.brightness != 0 || s.lights != 0 || s.shadows != 0 ||
      c.curves != &kStraight) {
    EXPECT_NE(fast, picture);
  }
}

// The numbers are contrast, brightness, lights, shadows, median and exposure multiplier. The cases
// include both ends of the median, where one branch of the contrast formula drops out.
INSTANTIATE_TEST_SUITE_P(
    Sliders, BasicTonesTables,
    testing::Values(ToneCase{{0, 0, 0, 0, 128, 1}, &kStraight},
                    ToneCase{{50, 0, 0, 0, 128, 1}, &kStraight},
                    ToneCase{{-80, 0, 0, 0, 100, 1}, &kStraight},
                    ToneCase{{200, 256, 64, 64, 0, 255 / 200.0}, &kStraight},    // median 0
                    ToneCase{{-200, -256, -64, -64, 255, 1}, &kStraight},         // median 255
                    ToneCase{{30, 255, 0, 0, 90, 1}, &kShaped},
                    ToneCase{{30, 120, 20, -30, 140, 255 / 256.0}, &kShaped},
                    ToneCase{{0, -100, 0, 40, 50, 1.3}, &kShaped},
                    ToneCase{{0, 0, 0, 0, 128, 1}, &kShaped}));

TEST(BasicTones, AllZeroWithStraightCurvesIsTheIdentity) {
  const Bitmap picture = AllLevels();
  // The multiplier of 1.7 must have no effect, because the gain scales it by the brightness, here
  // 0. The median likewise counts only together with contrast.
  for (int median : {0, 77, 255})
    EXPECT_EQ(ThroughLuts(picture, {0, 0, 0, 0, median, 1.7}, kStraight), picture) << median;
}

TEST(BasicTones, LevelZeroFollowsOnlyTheCurves) {
  const CurveTable tonal = CurveTableOf(kShaped.tonal), red = CurveTableOf(kShaped.red),
                   green = CurveTableOf(kShaped.green), blue = CurveTableOf(kShaped.blue);
  for (const BasicTonesSettings& s : {BasicTonesSettings{200, 256, 64, 64, 128, 2.0},
                                      BasicTonesSettings{-200, -256, -64, -64, 0, 1.0}}) {
    const ChannelLuts luts = BuildBasicTonesLuts(s, {tonal, red, green, blue});
    EXPECT_EQ(luts.red[0], tonal[red[0]]);
    EXPECT_EQ(luts.green[0], tonal[green[0]]);
    EXPECT_EQ(luts.blue[0], tonal[blue[0]]);
  }
}

TEST(BasicTones, FullBrightnessWithoutHeadroomActsOnlyThroughItsCurve) {
  // Exposure multiplier 1 (brightest grey 254): the gain stays 1.
  const Bitmap picture = AllLevels();
  EXPECT_EQ(ThroughLuts(picture, {0, 255, 0, 0, 128, 1.0}, kStraight),
            NaiveTones(picture, {0, 255, 0, 0, 128, 1.0}, kStraight));
  const CurveTable id = CurveTableOf(IdentityCurve());
  const ChannelLuts luts = BuildBasicTonesLuts({0, 255, 0, 0, 128, 1.0}, {id, id, id, id});
  // The screen-like curve alone: 255 - (255 - i)^2 div 256.
  for (int i : {1, 64, 128, 200, 255}) EXPECT_EQ(luts.red[i], 255 - (255 - i) * (255 - i) / 256) << i;
}

TEST(BasicTones, TheVectorLookUpGivesThePlainBytes) {
  SKIP_WITHOUT_VECTOR_FORM(PROCESSOR_HAS("avx512f") && PROCESSOR_HAS("avx512bw") && PROCESSOR_HAS("avx512vbmi"),
                           "AVX-512 VBMI");
  ChannelLuts luts;
  std::mt19937 rng(11);
  // Random entries give neighbouring levels unrelated results, so a look-up at the wrong index is
  // unlikely to pass unnoticed.
  for (CurveTable* t : {&luts.red, &luts.green, &luts.blue})
    for (auto& v : *t) v = static_cast<std::uint8_t>(rng());
  const Bitmap source = test::RandomPicture(700, 1, PixelFormat::Bgr24, 12);
  // The counts lie on and beside multiples of 64, where whole blocks end and a remainder begins,
  // and include an empty run.
  for (std::size_t pixels : {0, 1, 63, 64, 65, 127, 128, 129, 191, 192, 640, 699}) {
    // One extra byte behind the pixels holds 7, so if just one of the two forms writes past the
    // end, the comparison of the whole vectors fails.
    std::vector<std::uint8_t> plain(3 * pixels + 1, 7), fast(3 * pixels + 1, 7),
        copy(3 * pixels + 1, 9);
    MapPixelsThroughLutsPlain(source.Data(), plain.data(), nullptr, pixels, luts);
    MapPixelsThroughLuts(source.Data(), fast.data(), copy.data(), pixels, luts);
    EXPECT_EQ(fast, plain) << pixels;
    copy.back() = 7;
    EXPECT_EQ(copy, plain) << pixels;
    // In place.
    std::vector<std::uint8_t> same(source.Data(), source.Data() + 3 * pixels);
    same.push_back(7);
    MapPixelsThroughLuts(same.data(), same.data(), nullptr, pixels, luts);
    EXPECT_EQ(same, plain) << pixels;
  }
}

TEST(BasicTones, ToByteRangeRoundsHalfToEvenAndClamps) {
  EXPECT_EQ(ToByteRange(2.5), 2);
  EXPECT_EQ(ToByteRange(3.5), 4);
  EXPECT_EQ(ToByteRange(-0.4), 0);
  EXPECT_EQ(ToByteRange(300), 255);
}

// --- in the engine --------------------------------------------------------------------------

TLomoProcessorParamsV2 ToneRecord(int lights, int contrast, int brightness, int shadows,
                                  const Curves& c = kStraight) {
  TLomoProcessorParamsV2 r{};
  r.Lights = lights, r.Contrast = contrast, r.Brightness = brightness, r.Shadows = shadows;
  r.TonalCurvePoints = c.tonal, r.RedCurvePoints = c.red, r.GreenCurvePoints = c.green,
  r.BlueCurvePoints = c.blue;
  // A value-initialised record does not hold straight curves, so these four are set to the
  // identity to keep other effects out of the comparison.
  for (T8PointsArray* other : {&r.SaturationCurvePoints, &r.HueShiftCurvePoints,
                               &r.SaturationForHuePoints, &r.BrightnessForHuePoints})
    *other = IdentityCurve();
  return r;
}

// The multiplier is read from the engine, so a comparison tests the tone arithmetic and not how
// the engine arrives at that number.
BasicTonesSettings SettingsOf(const TLomoProcessorParamsV2& r, const TLomoProcessor& engine,
                              int median) {
  return {r.Contrast, r.Brightness, r.Lights, r.Shadows, median, engine.GetExposureMultiplier()};
}

int MedianOf(const Bitmap& b) { return TonesMedianOf(ComputeHistogram(b).gray); }

TEST(BasicTonesInTheEngine, StagedAndFastPathsGiveTheReferencePicture) {
  const Bitmap picture = test::RandomPicture(70, 45, PixelFormat::Bgr24, 5);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  // Taken once from the unchanged picture and used for the step with a temperature as well:
  // shifting the colours must not move the median.
  const int median = MedianOf(picture);
  TLomoProcessorParamsV2 r = ToneRecord(20, 40, 30, -10, kShaped);

  struct Step {
    int lights;
    int temperature;
    const char* path;
  };
  // The order of the steps is part of the test. The first render is staged, a change of lights
  // builds the tones cache, a second one reuses it, and a new temperature alters the input of the
  // tones and so goes back to the staged path.
  for (const Step& step : {Step{20, 0, "staged"}, Step{25, 0, "tones built"},
                           Step{30, 0, "tones reused"}, Step{30, 15, "staged"}}) {
    // Preparing the same picture again before each step must not discard the cache, or the third
    // step could not report a reuse.
    engine.PrepairImage(picture);
    r.Lights = step.lights;
    r.Temperature = step.temperature;
    r = engine.ApplyEffects(r);
    const StageTrace& t = engine.LastStageTrace();
    const std::string path = t.stagedPath ? "staged"
                             : t.Cache(FastPath::Tones) == FastPathCache::Built ? "tones built"
                             : t.Cache(FastPath::Tones) == FastPathCache::Reused ? "tones reused"
                                                                                  : "other";
    EXPECT_EQ(path, step.path);
    // The colours stage runs before the basics: the temperature shifts the tones' input.
    Bitmap coloured = picture;
    for (std::size_t i = 0; i < coloured.PixelCount(); ++i) {
      std::uint8_t* p = coloured.Data() + 3 * i;
      RGBTemperatureAndTintChange(p[2], p[1], p[0], step.temperature, 0);
    }
    EXPECT_EQ(engine.BitmapWithEffects(), NaiveTones(coloured, SettingsOf(r, engine, median), kShaped))
        << step.path;
  }
  // The basics mark what they applied.
  EXPECT_EQ(r.ApplyContrast, 1);
  EXPECT_EQ(r.Contrast, 40);
}

TEST(BasicTonesInTheEngine, AllZeroLeavesThePicture) {
  const Bitmap picture = test::RandomPicture(33, 20, PixelFormat::Bgr24, 6);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  const TLomoProcessorParamsV2 r = engine.ApplyEffects(ToneRecord(0, 0, 0, 0));
  EXPECT_EQ(engine.BitmapWithEffects(), picture);
  EXPECT_EQ(r.ApplyContrast, 0);  // the basics had no work and did not run
}

TEST(BasicTonesInTheEngine, AForcedMedianAtEitherEnd) {
  const Bitmap picture = test::RandomPicture(40, 30, PixelFormat::Bgr24, 7);
  for (int median : {0, 255}) {
    TLomoProcessor engine;
    // The median enters only through the contrast formula, hence the contrast of 150 below. It is
    // forced before the picture is prepared.
    engine.ForceTonesMedian(median);
    engine.PrepairImage(picture);
    const TLomoProcessorParamsV2 r = ToneRecord(0, 150, 0, 0);
    engine.ApplyEffects(r);
    EXPECT_EQ(engine.BitmapWithEffects(), NaiveTones(picture, SettingsOf(r, engine, median), kStraight))
        << median;
  }
}

TEST(BasicTonesInTheEngine, APictureOfFewerThanEightRows) {
  // Five rows shared among eight stage bands leave some bands empty, and these must neither fail
  // nor disturb the rest.
  const Bitmap picture = test::RandomPicture(50, 5, PixelFormat::Bgr24, 8);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  const TLomoProcessorParamsV2 r = ToneRecord(30, 60, 0, 20);
  engine.ApplyEffects(r);
  EXPECT_EQ(engine.BitmapWithEffects(),
            NaiveTones(picture, SettingsOf(r, engine, MedianOf(picture)), kStraight));
}

TEST(BasicTonesInTheEngine, OutOfRangeValuesRenderClampedAndComeBackAsStored) {
  const Bitmap picture = test::RandomPicture(40, 30, PixelFormat::Bgr24, 9);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 r = ToneRecord(500, 10, 0, 0);
  const TLomoProcessorParamsV2 back = engine.ApplyEffects(r);
  // Lights of 500 must render like 64, while the returned record still carries 500, so the
  // clamping stays inside the render and does not alter the stored setting.
  EXPECT_EQ(engine.BitmapWithEffects(),
            NaiveTones(picture, SettingsOf(ToneRecord(64, 10, 0, 0), engine, MedianOf(picture)),
                       kStraight));
  EXPECT_EQ(back.Lights, 500);
  EXPECT_EQ(back.ApplyContrast, 1);
}

}  // namespace
}  // namespace quintaro
