/*
 * Compares the basic colour steps with a slow reference that spells out the arithmetic one pixel
 * at a time. NaiveBasicColours applies vibrance, saturation, the rose step and the deep sky
 * darkening in that order, with whole numbers between the steps, and BasicColoursBand has to give
 * the same bytes when RunOnStageBands feeds it the rows in parts. Further tests take the row
 * functions singly, against the formula or hand-worked bytes. The switch for the vector kernels is
 * shared state, so a test that turns it off has to turn it on again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/colour/basic_colours_band.h"
#include "engine/colour/deep_sky.h"
#include "engine/colour/hue.h"
#include "engine/colour/vibrance_saturation.h"
#include "platform/bands.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

using test::RandomPicture;

// Rounds in the current floating-point mode, by default halves to even (2.5 gives 2), and clamps
// before the cast so that the result fits a byte.
int Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

// The basic colours written out per pixel.
Bitmap NaiveBasicColours(const Bitmap& in, int vibrance, int saturation, bool rose, int range) {
  Bitmap out = in;
  const int h = in.Height();
  for (int y = 0; y < h; ++y) {
    // The strength falls from the top row down and is clamped at 255. At row 0 a range of 10 gives
    // 50, while a range of 100 gives 500 and so 255.
    const int t = Byte(std::pow(1 - double(y) / h, 1.5) * range * 5);
    for (int x = 0; x < in.Width(); ++x) {
      std::uint8_t* p = out.Row(y) + 3 * x;
      int c[3] = {p[2], p[1], p[0]};  // r, g, b
      const int avg = (c[0] + c[1] + c[2]) / 3;
      if (vibrance != 0 && avg > 0) {
        const double v = vibrance < 0 ? vibrance * 0.005 : vibrance * 0.01;
        const int hue = RGBToHue(c[0], c[1], c[2]);
        const int d = GetDominance(c[0], c[1], c[2]);
        // Negative vibrance counts half as much per unit: -200 gives v = -1, 200 gives v = 2. A
        // dominance of 255 makes k zero, so such a pixel keeps its colour.
        const double k = (0.6 * HueW()[hue] + 0.4) * v * (255 - d) / 255;
        for (int& ch : c) ch = Byte((ch - avg) * k + ch);
      }
      if (saturation != 0)
        for (int& ch : c) ch = Byte(ch + (ch - avg) * saturation * 0.01);
      if (rose) c[1] = c[2] = (c[1] + c[2]) / 2;
      // Dark levels are scaled down and bright ones are pulled away from white, both with
      // whole-number division. With t = 50, level 100 becomes 100 - 19 = 81 and level 200 becomes
      // 200 + 39 - 50 = 189.
      if (range != 0)
        for (int& ch : c) ch = ch < 128 ? ch - (t * ch) / 255 : ch + (t * ch) / 255 - t;
      p[2] = c[0], p[1] = c[1], p[0] = c[2];
    }
  }
  return out;
}

TLomoProcessorParamsV2 Basics(int vibrance, int saturation, bool rose, int range) {
  TLomoProcessorParamsV2 r{};
  r.Vibrance = vibrance;
  r.Saturation = saturation;
  r.ApplyRoseNGreen = rose;
  r.DeepSkyRange = range;
  return r;
}

// The band as the engine runs it: the eight stage bands one after another.
void RunOnStageBands(const BasicColoursBand& band, Bitmap& picture) {
  // Bands count from 1. The rows come from the full picture height, because the deep sky strength
  // depends on where a row lies in the whole picture.
  for (int q = 1; q <= kStageBands; ++q) band.ApplyToRows(picture, StageBandRows(picture.Height(), q));
}

TEST(BasicColours, MatchesNaivePerPixelStepsOnStageBands) {
  // 29 rows do not divide evenly into eight bands, so bands of unequal size are covered too.
  const Bitmap picture = RandomPicture(37, 29, PixelFormat::Bgr24, 41);
  struct Setting {
    int vibrance, saturation;
    bool rose;
    int range;
  } settings[] = {{200, 0, false, 0}, {-200, 0, false, 0}, {0, 100, false, 0}, {0, -55, false, 0},
                  {0, 0, true, 0},    {0, 0, false, 100},  {80, -30, true, 20}, {-17, 64, false, 3}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(testing::Message() << s.vibrance << " " << s.saturation << " " << s.rose << " " << s.range);
    Bitmap out = picture;
    RunOnStageBands(BasicColoursBand(Basics(s.vibrance, s.saturation, s.rose, s.range)), out);
    EXPECT_EQ(out, NaiveBasicColours(picture, s.vibrance, s.saturation, s.rose, s.range));
  }
}

TEST(BasicColours, NeutralSettingsChangeNoPixel) {
  const Bitmap picture = RandomPicture(20, 9, PixelFormat::Bgr24, 42);
  const BasicColoursBand band(Basics(0, 0, false, 0));
  EXPECT_TRUE(band.Identity());
  Bitmap out = picture;
  RunOnStageBands(band, out);
  EXPECT_EQ(out, picture);
}

TEST(BasicColours, VibranceLeavesBlacksAndGreysAndSaturationMinus100GivesTheAverage) {
  // In a grey pixel each channel equals the average, so the term that vibrance scales is zero
  // whatever its strength.
  std::uint8_t px[] = {0, 0, 0, 90, 90, 90, 255, 255, 255};
  for (int v : {-200, 200}) {
    std::uint8_t copy[9];
    std::copy(std::begin(px), std::end(px), copy);
    VibranceSaturationRows({v, 0}).Apply(copy, 3);
    EXPECT_TRUE(std::equal(std::begin(px), std::end(px), copy));
  }
  Bitmap picture = RandomPicture(16, 16, PixelFormat::Bgr24, 43);
  const Bitmap before = picture;
  // The 16 by 16 picture is handed over as one run of 256 pixels, which relies on its rows lying
  // end to end. At -100 the formula is ch - (ch - avg), which leaves the average.
  VibranceSaturationRows({0, -100}).Apply(picture.Data(), 256);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* b = before.Data() + 3 * i;
    const int avg = (b[0] + b[1] + b[2]) / 3;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(picture.Data()[3 * i + c], avg);
  }
}

TEST(BasicColours, SaturationAloneMovesEveryChannelFromTheAverageByItsPercent) {
  // Runs longer than the row chunks, with a tail; every pixel by the formula.
  const Bitmap picture = RandomPicture(601, 1, PixelFormat::Bgr24, 44);
  for (int s : {-100, -37, 1, 55, 100}) {
    Bitmap out = picture;
    VibranceSaturationRows({0, s}).Apply(out.Data(), picture.Width());
    for (int i = 0; i < picture.Width(); ++i) {
      const std::uint8_t* b = picture.Data() + 3 * i;
      const int avg = (b[0] + b[1] + b[2]) / 3;
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(out.Data()[3 * i + c], ToByteRange(b[c] + (b[c] - avg) * static_cast<double>(s) * 0.01))
            << "saturation " << s << " pixel " << i;
    }
  }
}

TEST(BasicColours, SaturationAloneFollowsTheFormulaOnRowsOfEveryShortWidth) {
  // Rows held in exactly their bytes, so a read past the end is caught by the address checks.
  for (bool vector : {true, false})
    for (int w = 1; w <= 17; ++w) {
      const Bitmap picture = RandomPicture(w, 1, PixelFormat::Bgr24, 60 + w);
      const std::vector<std::uint8_t> in(picture.Data(), picture.Data() + 3 * w);
      for (int s : {-100, -37, 55, 100}) {
        std::vector<std::uint8_t> out = in;
        SetVectorKernelsEnabled(vector);
        VibranceSaturationRows({0, s}).Apply(out.data(), w);
        // Switched back before the checks, because a failing ASSERT leaves the test at once and
        // would otherwise keep the plain kernels on for the tests that follow.
        SetVectorKernelsEnabled(true);
        for (int i = 0; i < w; ++i) {
          const int avg = (in[3 * i] + in[3 * i + 1] + in[3 * i + 2]) / 3;
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(out[3 * i + c], ToByteRange(in[3 * i + c] + (in[3 * i + c] - avg) * static_cast<double>(s) * 0.01))
                << (vector ? "vector" : "plain") << " width " << w << " saturation " << s << " pixel " << i;
        }
      }
    }
}

TEST(BasicColours, DeepSkyDarkensTheTopMostAndKeepsBlackAndWhite) {
  EXPECT_EQ(DeepSkyStrength(0, 100, 100), 255);
  EXPECT_EQ(DeepSkyStrength(0, 100, 10), 50);
  for (int y = 1; y < 100; ++y) EXPECT_LE(DeepSkyStrength(y, 100, 100), DeepSkyStrength(y - 1, 100, 100));
  // One row from the bottom the formula gives 0.01 to the power 1.5, times 500, which is about
  // 0.5, so the strength is 0 or 1 depending on the rounding.
  EXPECT_LE(DeepSkyStrength(99, 100, 100), 1);
  std::uint8_t px[] = {0, 255, 100, 200, 127, 128};
  DeepSkyRow(255, px, 2);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[2], 0);    // 100 - 100
  EXPECT_EQ(px[3], 145);  // 200 + 200 - 255
  // The two branches meet here: at full strength 127 - 127 is 0 and 128 + 128 - 255 is 1, so there
  // is no jump between neighbouring levels.
  EXPECT_EQ(px[4], 0);
  EXPECT_EQ(px[5], 1);
}

}  // namespace
}  // namespace quintaro
