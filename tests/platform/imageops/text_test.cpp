/*
 * Checks text measuring and drawing against the metrics of the expected font, with a few pixels of
 * slack for rounding and hinting. MeasureText gives the box, DrawText has to keep its ink within
 * that box, and RenderTextBitmap has to return a bitmap of just that size. Drawing is judged by
 * scanning for the bounds of the lit pixels on a black bitmap. The numbers hold only if the font
 * that gets loaded has these metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/imageops/text.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

// DejaVu Sans: ascent 1901 and descent 483 font units of 2048 per em.
constexpr double kLineHeightPerEm = (1901.0 + 483.0) / 2048.0;
constexpr double kAscentPerEm = 1901.0 / 2048.0;

// A point is 1/72 inch, so at 96 dpi 48 points make an em of 64 pixels.
double EmPixels(int points) { return points * 96.0 / 72.0; }

// Bounds of the lit pixels, both ends included. If nothing is lit, right and bottom stay at -1.
struct Ink {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

// Looks at the first channel only, which is enough for white text on black.
Ink InkOf(const Bitmap& b) {
  Ink ink;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Row(y)[x * b.Channels()] > 0) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST(Text, HeightFollowsTheFontSizeAt96Dpi) {
  for (int points : {8, 20, 38, 72, 150}) {
    const TextSize s = MeasureText("Quintaro", points);
    EXPECT_NEAR(s.height, EmPixels(points) * kLineHeightPerEm, 2.0) << points;
    EXPECT_GT(s.width, s.height) << points;
  }
  // The watermark rule: 20 points measure about 31 pixels, so 5 % of a 1200-pixel picture
  // asks for round(1200 * 20 / h0 * 5 / 100) points, which measure about 60 pixels.
  const int h0 = MeasureText("Quintaro", 20).height;
  // With h0 = 31 this is 38.7, rounded to 39 points, or 52 pixels per em and a line height of
  // about 60.5.
  const int points = static_cast<int>(std::nearbyint(1200.0 * (20.0 / h0) * 5 / 100));
  EXPECT_NEAR(MeasureText("Quintaro", points).height, 60, 2);
}

TEST(Text, WidthGrowsWithTheTextAndTheSize) {
  const TextSize w20 = MeasureText("Quintaro", 20), w40 = MeasureText("Quintaro", 40);
  EXPECT_NEAR(w40.width, 2 * w20.width, 2);
  EXPECT_LT(MeasureText("iiii", 30).width, MeasureText("WWWW", 30).width);
  EXPECT_EQ(MeasureText("", 30), (TextSize{0, 0}));
  EXPECT_EQ(MeasureText("\n\t", 30), (TextSize{0, 0}));
  EXPECT_GT(MeasureText("Zürich \xE2\x82\xAC", 30).width, MeasureText("Zrich ", 30).width);
  // The literal is split because a hex escape takes in every hex digit after it, so an unbroken
  // \xFFb would be read as one number.
  EXPECT_GT(MeasureText("a\xFF" "b", 30).width, MeasureText("ab", 30).width);  // a bad byte shows as a box
  // Sizes are clamped.
  EXPECT_EQ(MeasureText("x", -5), MeasureText("x", 1));
  EXPECT_EQ(MeasureText("x", INT_MAX), MeasureText("x", kMaxTextPointSize));
}

TEST(Text, DrawsWhiteInsideItsBoxAtTheGivenPosition) {
  const int points = 48;
  const TextSize size = MeasureText("HxH", points);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{17, 9}}) {
    // The spare margin is wider than the offset plus the slack, so ink that strays outside the box
    // is seen and not clipped away.
    Bitmap b(size.width + 40, size.height + 30);
    DrawText(b, "HxH", points, x, y);
    const Ink ink = InkOf(b);
    EXPECT_GE(ink.left, x - 2);
    EXPECT_LE(ink.right, x + size.width + 2);
    EXPECT_GE(ink.top, y - 2);
    EXPECT_LE(ink.bottom, y + size.height + 2);
    // "H" stands on the baseline and reaches up the capital height (0.729 em).
    const double baseline = y + EmPixels(points) * kAscentPerEm;
    // The bottom bound is the last lit row, so one is added to get the edge that rests on the
    // baseline.
    EXPECT_NEAR(ink.bottom + 1, baseline, 2.0);
    EXPECT_NEAR(ink.top, baseline - 0.729 * EmPixels(points), 2.0);
    // Solid strokes are white in every channel.
    int white = 0;
    for (int yy = 0; yy < b.Height(); ++yy)
      for (int xx = 0; xx < b.Width(); ++xx)
        if (PixelAt(b, xx, yy) == (Rgb{255, 255, 255})) ++white;
    EXPECT_GT(white, 100);
  }
}

TEST(Text, ClipsAtTheEdgesAndRendersAWatermarkBitmap) {
  Bitmap small(10, 6, PixelFormat::Gray8);
  DrawText(small, "Quintaro", 60, -20, -30);
  // Adding the text's width to this x would overflow an int, so clipping has to cope with
  // positions at the limits of the type. These calls pass by returning normally.
  DrawText(small, "Quintaro", 60, INT_MAX - 5, INT_MIN + 5);
  Bitmap empty(0, 0);
  DrawText(empty, "Quintaro", 60, 0, 0);

  const Bitmap mark = RenderTextBitmap("Quintaro", 20);
  EXPECT_EQ(mark.Width(), MeasureText("Quintaro", 20).width);
  EXPECT_EQ(mark.Height(), MeasureText("Quintaro", 20).height);
  EXPECT_FALSE(mark.IsGray());
  EXPECT_EQ(PixelAt(mark, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_GT(InkOf(mark).right, mark.Width() / 2);
  EXPECT_TRUE(RenderTextBitmap("", 20).Empty());
}

TEST(Text, MissingFontIsAClearError) {
  try {
    TextFont font("/nonexistent/fonts/Nothing.ttf");
    FAIL() << "no error";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/Nothing.ttf"), std::string::npos);
  }
  EXPECT_THROW(TextFont("/etc/hostname"), ImageError);  // not a font
}

}  // namespace
}  // namespace quintaro
