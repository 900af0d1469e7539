/*
 * Checks the integer hue of a colour and the values built on hue. The single-pixel function is
 * held against a floating-point reference over all 256^3 colours, and then serves as the reference
 * for the plain and vector row forms. The remaining tests pin the dominance, the infrared
 * darkening and the hue weight table at their corners and between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/colour/hue.h"
#include "engine/colour/hue_row.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

TEST(RGBToHue, PrimariesSecondariesAndGreys) {
  struct Case {
    int r, g, b, hue;
  } cases[] = {
      {255, 0, 0, 0},     {255, 255, 0, 60},  {0, 255, 0, 120}, {0, 255, 255, 180},
      {0, 0, 255, 240},   {255, 0, 255, 300}, {0, 0, 0, 0},     {128, 128, 128, 0},
      {255, 255, 255, 0}, {1, 0, 0, 0},       {90, 45, 0, 30},
      {255, 0, 1, 360},   // just below red: 359.76 rounds to 360
      {120, 1, 0, 0},     // 0.5: halves go to the even neighbour
      {120, 3, 0, 2},     // 1.5
  };
  for (const Case& c : cases)
    EXPECT_EQ(RGBToHue(c.r, c.g, c.b), c.hue) << c.r << "," << c.g << "," << c.b;
}

// The textbook HSV hue in floating point.
double NaiveHue(int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double d = mx - mn;
  if (d == 0) return 0;
  double h;
  if (mx == r) h = 60 * ((g - b) / d);
  else if (mx == g) h = 60 * ((b - r) / d + 2);
  else h = 60 * ((r - g) / d + 4);
  // Reds with more blue than green come out negative and wrap: (255, 0, 1) gives -0.24, so 359.76.
  return h < 0 ? h + 360 : h;
}

TEST(RGBToHue, EveryColourGivesTheTextbookHueRoundedHalfToEven) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const double exact = NaiveHue(r, g, b);
        const int hue = RGBToHue(r, g, b);
        // Hue is compared without wrapping, so 359.76 must give 360; a 0 would fail here.
        ASSERT_LE(std::abs(hue - exact), 0.5 + 1e-9) << r << "," << g << "," << b;
        // Exact halves (which double arithmetic may miss by a hair) go to the even side.
        if (std::abs(exact - std::floor(exact) - 0.5) > 1e-9)
          ASSERT_EQ(hue, static_cast<int>(std::nearbyint(exact))) << r << "," << g << "," << b;
        else
          ASSERT_EQ(hue % 2, 0) << r << "," << g << "," << b;
      }
}

// Every colour once: rows of all blue and green values for each red, run at odd lengths
// so every tail is met; `row` gives each row's hues, which must be the single-pixel ones.
template <typename Row>
void ExpectTheHueOfEveryColour(Row row) {
  std::vector<std::uint8_t> pixels(3 * 65536 + 16);
  std::vector<std::uint16_t> hues(65536 + 8);
  for (int r = 0; r < 256; ++r) {
    for (int i = 0; i < 65536; ++i) {
      // The index packs two channels: i = 1000 is blue 232 and green 3. Bytes lie in the order
      // blue, green, red.
      pixels[3 * i] = static_cast<std::uint8_t>(i & 255);
      pixels[3 * i + 1] = static_cast<std::uint8_t>(i >> 8);
      pixels[3 * i + 2] = static_cast<std::uint8_t>(r);
    }
    // The length runs from 65536 down to 65530 as red changes, so the row does not always end on a
    // whole vector.
    const int count = 65536 - (r % 7);
    row(pixels.data(), count, hues.data());
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(hues[i], RGBToHue(pixels[3 * i + 2], pixels[3 * i + 1], pixels[3 * i])) << r << " " << i;
  }
}

TEST(RGBToHueRow, PlainFormGivesTheHueOfEveryColour) { ExpectTheHueOfEveryColour(RGBToHueRowPlain); }

TEST(RGBToHueRow, VectorFormGivesTheHueOfEveryColour) {
  SKIP_WITHOUT_VECTOR_FORM(PROCESSOR_HAS("sse4.1"), "SSE4.1");
  ExpectTheHueOfEveryColour(RGBToHueRow);
}

TEST(GetDominance, LargestMinusMiddle) {
  EXPECT_EQ(GetDominance(200, 50, 120), 80);
  // When two channels share the maximum, the middle value equals the largest and the dominance is
  // 0.
  EXPECT_EQ(GetDominance(10, 250, 250), 0);
  EXPECT_EQ(GetDominance(0, 0, 255), 255);
  EXPECT_EQ(GetDominance(77, 77, 77), 0);
}

TEST(GetInfraredDarkening, OnlyBetweenGreenAndMagentaInProportionToDominance) {
  EXPECT_EQ(GetInfraredDarkening(160, 255), 0.0);
  EXPECT_EQ(GetInfraredDarkening(320, 255), 0.0);
  EXPECT_EQ(GetInfraredDarkening(100, 255), 0.0);
  EXPECT_DOUBLE_EQ(GetInfraredDarkening(240, 100), 1.0);
  EXPECT_DOUBLE_EQ(GetInfraredDarkening(240, 50), 0.5);
  // The curve is a parabola, zero at hues 160 and 320: (200 - 160) * (320 - 200) / 6400 = 0.75,
  // with its peak of 1 at 240, where both factors are 80.
  EXPECT_DOUBLE_EQ(GetInfraredDarkening(200, 100), 120.0 * 40 / 6400);
}

TEST(HueW, CoversEveryHueFrom0To360) {
  const HueWeightTable& w = HueW();
  // 361 entries, not 360, because rounding can produce a hue of 360, which must be a valid index.
  ASSERT_EQ(w.size(), 361u);
  for (int h = 0; h < 30; ++h) EXPECT_EQ(w[h], 0.0) << h;
  for (int h = 60; h <= 330; ++h) EXPECT_NEAR(w[h], 1.0, 1e-12) << h;
  EXPECT_NEAR(w[30], 0.0, 1e-12);
  // 45 and 345 are the midpoints of the two ramps, 30 to 60 rising and 330 to 360 falling.
  EXPECT_NEAR(w[45], 0.5, 1e-12);
  EXPECT_NEAR(w[345], 0.5, 1e-12);
  EXPECT_NEAR(w[360], 0.0, 1e-12);
  for (int h = 30; h < 60; ++h) EXPECT_LE(w[h], w[h + 1]) << h;
  for (int h = 330; h < 360; ++h) EXPECT_GE(w[h], w[h + 1]) << h;
}

}  // namespace
}  // namespace quintaro
