/*
 * Checks two in-place pixel helpers on bitmaps small enough to work out by hand: one replaces
 * colour by the channel mean, the other adds a constant to the channels. The cases aim at integer
 * division, byte overflow and sizes of one pixel or none.
 */
#include <gtest/gtest.h>

#include "engine/filters/add_to_channels.h"
#include "engine/filters/grayscale.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

TEST(Grayscale, AveragesChannelsAndLeavesTheLastRowAndColumnInColour) {
  Bitmap b(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = 1;    // blue
      p[1] = 0;    // green
      p[2] = 255;  // red
    }
  b.EnsureAlpha(77);
  Grayscale(b);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // (255 + 0 + 1) / 3 gives 85 in integers; x == 3 and y == 2 are the last column and row of
      // the 4x3 bitmap.
      const Rgb expected = (x == 3 || y == 2) ? Rgb{255, 0, 1} : Rgb{85, 85, 85};
      EXPECT_EQ(test::PixelAt(b, x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(b.AlphaRow(2)[3], 77);
}

TEST(Grayscale, TruncatesAndKeepsGreyAndTinyBitmaps) {
  Bitmap b(2, 2);
  b.Row(0)[0] = 2;  // (R, G, B) = (0, 0, 2): 2 div 3 = 0
  Grayscale(b);
  EXPECT_EQ(test::PixelAt(b, 0, 0), (Rgb{0, 0, 0}));

  const Bitmap grey = test::RandomPicture(5, 4, PixelFormat::Gray8, 1);
  Bitmap g = grey;
  Grayscale(g);
  EXPECT_TRUE(g == grey);

  // One row or one column: all of it is the last row or column.
  for (auto [w, h] : {std::pair{1, 5}, std::pair{5, 1}}) {
    const Bitmap colour = test::RandomPicture(w, h, PixelFormat::Bgr24, 2);
    Bitmap c = colour;
    Grayscale(c);
    EXPECT_TRUE(c == colour) << w << "x" << h;
  }
  // No expectation follows: the call only has to return on a bitmap without pixels.
  Bitmap empty;
  Grayscale(empty);
}

TEST(AddToChannels, SaturatesAtWhite) {
  Bitmap b(2, 1);
  b.Row(0)[0] = 100;
  b.Row(0)[1] = 30;
  b.Row(0)[2] = 55;
  b.Row(0)[3] = 56;
  b.Row(0)[4] = 0;
  b.Row(0)[5] = 255;
  AddToChannels(b, 200);
  // 55 + 200 lands on 255 exactly, while 56 + 200 is 256, which would wrap to 0 in a byte without
  // the clamp.
  const std::uint8_t expected[] = {255, 230, 255, 255, 200, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Row(0)[i], expected[i]) << i;

  Bitmap g = test::RandomPicture(7, 3, PixelFormat::Gray8, 4);
  const Bitmap before = g;
  AddToChannels(g, 0);
  EXPECT_TRUE(g == before);
}

}  // namespace
}  // namespace quintaro
