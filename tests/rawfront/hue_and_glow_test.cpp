#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rawfront/purple_glow.h"
#include "rawfront/rgb_to_hue.h"

namespace quintaro {
namespace {

// The front end's six lines as written, in double precision; where several would match, the
// last one counts.
int SixLineHue(int R, int G, int B) {
  if (R == G && G == B) return 0;
  const double r = R, g = G, b = B;
  double hue = -1;
  if (R >= G && G >= B) hue = 60 * (g - b) / (r - b);
  if (R < G && R >= B) hue = 60 * (2 - (r - b) / (g - b));
  if (G >= B && R < B) hue = 60 * (2 + (b - r) / (g - r));
  if (G < B && R < G) hue = 60 * (4 - (g - r) / (b - r));
  if (R < B && R >= G) hue = 60 * (4 + (r - g) / (b - g));
  if (R >= B && G < B) hue = 60 * (6 - (b - g) / (r - g));
  return static_cast<int>(std::nearbyint(hue));
}

TEST(FrontEndRGBToHue, PrimariesSecondariesAndGrey) {
  struct Case {
    int r, g, b, hue;
  };
  const Case cases[] = {{255, 0, 0, 0},     {255, 255, 0, 60},  {0, 255, 0, 120},   {0, 255, 255, 180},
                        {0, 0, 255, 240},   {255, 0, 255, 300}, {128, 128, 128, 0}, {0, 0, 0, 0},
                        {250, 120, 240, 305}, {255, 0, 1, 360}};
  for (const Case& c : cases)
    EXPECT_EQ(rawfront::RGBToHue(c.r, c.g, c.b), c.hue) << c.r << "," << c.g << "," << c.b;
}

TEST(FrontEndRGBToHue, EveryColourGivesTheSixLineHueInDoublePrecision) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const int hue = rawfront::RGBToHue(r, g, b);
        ASSERT_EQ(hue, SixLineHue(r, g, b)) << r << "," << g << "," << b;
        ASSERT_GE(hue, 0);
        ASSERT_LE(hue, 360);
      }
}

struct GlowCase {
  std::uint8_t r, g, b;
  std::uint8_t expected;  // grey level, or 0 when the pixel stays as it was
};

TEST(RemovePurpleGlow, TurnsBrightReddishToVioletPixelsGrey) {
  const GlowCase cases[] = {
      {250, 120, 240, 245},  // hue 305, c 245: grey
      {255, 255, 255, 255},  // white: hue 0, stays white
      {200, 40, 100, 0},     // c = 150: not bright enough
      {240, 200, 150, 0},    // hue 33: orange stays
      {100, 100, 255, 0},    // hue 240: blue stays
      {255, 140, 250, 252},  // hue 303
      {255, 100, 120, 0},    // hue 350, but c = 187 is not above 190
      {255, 90, 130, 192},   // hue 345, c = 192
  };
  for (const GlowCase& c : cases) {
    std::uint8_t pixel[3] = {c.b, c.g, c.r};
    RemovePurpleGlowRow(pixel, 1);
    if (c.expected) {
      EXPECT_EQ(pixel[0], c.expected);
      EXPECT_EQ(pixel[1], c.expected);
      EXPECT_EQ(pixel[2], c.expected);
    } else {
      EXPECT_EQ(pixel[0], c.b);
      EXPECT_EQ(pixel[1], c.g);
      EXPECT_EQ(pixel[2], c.r);
    }
  }
}

TEST(RemovePurpleGlow, TheWholePictureOverBandsMatchesThePixelRule) {
  Bitmap picture(517, 389);
  std::uint32_t x = 12345;
  for (int y = 0; y < picture.Height(); ++y)
    for (std::size_t i = 0; i < picture.Stride(); ++i) {
      x = x * 134775813u + 1u;
      // Mostly bright pixels, so every branch is taken many times.
      picture.Row(y)[i] = static_cast<std::uint8_t>(100 + (x >> 24) % 156);
    }
  Bitmap expected = picture;
  for (int y = 0; y < expected.Height(); ++y) {
    std::uint8_t* p = expected.Row(y);
    for (int i = 0; i < expected.Width(); ++i, p += 3) {
      const int c = (p[2] + p[0]) / 2, hue = SixLineHue(p[2], p[1], p[0]);
      if (c > 190 && (hue <= 10 || hue > 250)) p[0] = p[1] = p[2] = static_cast<std::uint8_t>(c);
    }
  }
  RemovePurpleGlow(picture);
  EXPECT_TRUE(picture == expected);
}

}  // namespace
}  // namespace quintaro
