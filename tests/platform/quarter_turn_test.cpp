#include <gtest/gtest.h>

#include <cmath>

#include "platform/quarter_turn.h"

namespace quintaro {
namespace {

// A 3 x 2 grey picture
//   1 2 3
//   4 5 6
Bitmap Small() {
  Bitmap b(3, 2, PixelFormat::Gray8);
  for (int i = 0; i < 6; ++i) b.Data()[i] = static_cast<std::uint8_t>(i + 1);
  return b;
}

std::vector<int> Values(const Bitmap& b) { return {b.Data(), b.Data() + b.SizeBytes()}; }

TEST(QuarterTurn, TurnsCounterClockwiseAndKeepsEveryPixel) {
  struct Case {
    int degrees, width, height;
    std::vector<int> values;
  };
  const std::vector<Case> cases = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {90, 2, 3, {3, 6, 2, 5, 1, 4}},    // the right column becomes the top row
      {180, 3, 2, {6, 5, 4, 3, 2, 1}},
      {270, 2, 3, {4, 1, 5, 2, 6, 3}},   // the left column becomes the top row, upside up
      {-90, 2, 3, {4, 1, 5, 2, 6, 3}},
      {450, 2, 3, {3, 6, 2, 5, 1, 4}},
  };
  for (const Case& c : cases) {
    const Bitmap t = QuarterTurn(Small(), c.degrees);
    EXPECT_EQ(t.Width(), c.width) << c.degrees;
    EXPECT_EQ(t.Height(), c.height) << c.degrees;
    EXPECT_EQ(Values(t), c.values) << c.degrees;
  }
  EXPECT_THROW(QuarterTurn(Small(), 45), ImageError);
}

TEST(QuarterTurn, ColourAndAlphaTurnTogetherAndFourTurnsAreNone) {
  Bitmap b(67, 130);  // more than one tile each way
  b.EnsureAlpha();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      b.AlphaRow(y)[x] = static_cast<std::uint8_t>(x + y);
    }
  const Bitmap t = QuarterTurn(b, 90);
  ASSERT_EQ(t.Width(), 130);
  ASSERT_EQ(t.Height(), 67);
  ASSERT_TRUE(t.HasAlpha());
  // Destination (x, y) of a counter-clockwise turn comes from (W - 1 - y, x).
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const int sx = 66 - y, sy = x;
      ASSERT_EQ(t.Row(y)[3 * x], static_cast<std::uint8_t>(sx));
      ASSERT_EQ(t.Row(y)[3 * x + 1], static_cast<std::uint8_t>(sy));
      ASSERT_EQ(t.AlphaRow(y)[x], static_cast<std::uint8_t>(sx + sy));
    }
  EXPECT_TRUE(QuarterTurn(QuarterTurn(QuarterTurn(t, 90), 90), 90) == b);
  EXPECT_TRUE(QuarterTurn(QuarterTurn(b, 270), 90) == b);
  EXPECT_TRUE(QuarterTurn(QuarterTurn(b, 180), 180) == b);
  EXPECT_TRUE(QuarterTurn(Bitmap(), 90).Empty());
}

// The turn by `quarters` counter-clockwise quarter turns one pixel at a time, as defined:
// destination (x, y) comes from (W-1-y, x), (W-1-x, H-1-y) or (y, H-1-x).
Bitmap NaiveTurn(const Bitmap& b, int quarters) {
  const int w = b.Width(), h = b.Height(), bpp = b.Channels();
  Bitmap out = quarters == 2 ? Bitmap(w, h, b.Format()) : Bitmap(h, w, b.Format());
  if (b.HasAlpha()) out.EnsureAlpha();
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const int sx = quarters == 1 ? w - 1 - y : quarters == 2 ? w - 1 - x : y;
      const int sy = quarters == 1 ? x : quarters == 2 ? h - 1 - y : h - 1 - x;
      for (int c = 0; c < bpp; ++c) out.Row(y)[bpp * x + c] = b.Row(sy)[bpp * sx + c];
      if (b.HasAlpha()) out.AlphaRow(y)[x] = b.AlphaRow(sy)[sx];
    }
  return out;
}

TEST(QuarterTurn, APictureSplitOverTheProcessorsTurnsAsPixelByPixel) {
  for (const PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8})
    for (const bool alpha : {false, true}) {
      Bitmap b(1001, 613, format);  // many rows of tiles, ragged at both edges
      if (alpha) b.EnsureAlpha();
      for (int y = 0; y < b.Height(); ++y) {
        for (int i = 0; i < b.Width() * b.Channels(); ++i)
          b.Row(y)[i] = static_cast<std::uint8_t>((i * 7 + y * 13) ^ (y >> 3));
        if (alpha)
          for (int x = 0; x < b.Width(); ++x) b.AlphaRow(y)[x] = static_cast<std::uint8_t>(x * 3 + y);
      }
      for (int quarters = 1; quarters <= 3; ++quarters)
        EXPECT_TRUE(QuarterTurn(b, 90 * quarters) == NaiveTurn(b, quarters))
            << (format == PixelFormat::Gray8 ? "grey" : "colour") << (alpha ? " with alpha, " : ", ")
            << 90 * quarters << " degrees";
    }
}

TEST(QuarterTurn, SplitLeavesAtMostAnEighthTurn) {
  struct Case {
    double degrees;
    int quarter;
    double rest;
  };
  const std::vector<Case> cases = {{0, 0, 0},      {30, 0, 30},    {45, 0, 45},   {-45, 270, 45},
                                   {90, 90, 0},    {95.5, 90, 5.5}, {135, 90, 45}, {-100, 270, -10},
                                   {270.25, 270, 0.25}, {720 + 180, 180, 0}, {-360, 0, 0}};
  for (const Case& c : cases) {
    const QuarterTurnSplit s = SplitQuarterTurns(c.degrees);
    EXPECT_EQ(s.quarter, c.quarter) << c.degrees;
    EXPECT_DOUBLE_EQ(s.rest, c.rest) << c.degrees;
  }
  EXPECT_TRUE(std::isnan(SplitQuarterTurns(std::nan("")).rest));
}

// How each Exif orientation shows the stored picture
//   1 2 3
//   4 5 6
TEST(UprightForExifOrientation, EveryTagValueGivesThePictureAsMeantToBeSeen) {
  struct Case {
    int orientation, width, height;
    std::vector<int> values;
  };
  const std::vector<Case> cases = {
      {1, 3, 2, {1, 2, 3, 4, 5, 6}},
      {2, 3, 2, {3, 2, 1, 6, 5, 4}},  // mirrored
      {3, 3, 2, {6, 5, 4, 3, 2, 1}},  // upside down
      {4, 3, 2, {4, 5, 6, 1, 2, 3}},  // mirrored top to bottom
      {5, 2, 3, {1, 4, 2, 5, 3, 6}},  // rows become columns
      {6, 2, 3, {4, 1, 5, 2, 6, 3}},  // a quarter turn clockwise
      {7, 2, 3, {6, 3, 5, 2, 4, 1}},  // across the other diagonal
      {8, 2, 3, {3, 6, 2, 5, 1, 4}},  // a quarter turn counter-clockwise
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},  // no tag
      {9, 3, 2, {1, 2, 3, 4, 5, 6}},  // not a tag value
  };
  for (const Case& c : cases) {
    const Bitmap t = UprightForExifOrientation(Small(), c.orientation);
    EXPECT_EQ(t.Width(), c.width) << c.orientation;
    EXPECT_EQ(t.Height(), c.height) << c.orientation;
    EXPECT_EQ(Values(t), c.values) << c.orientation;
  }
  // Colour pixels keep their channel order and alpha goes with them.
  Bitmap colour(2, 1);
  colour.EnsureAlpha();
  for (int i = 0; i < 6; ++i) colour.Data()[i] = static_cast<std::uint8_t>(10 + i);
  colour.AlphaRow(0)[0] = 1;
  colour.AlphaRow(0)[1] = 2;
  const Bitmap mirrored = UprightForExifOrientation(colour, 2);
  EXPECT_EQ(Values(mirrored), (std::vector<int>{13, 14, 15, 10, 11, 12}));
  EXPECT_EQ(mirrored.AlphaRow(0)[0], 2);
  EXPECT_EQ(mirrored.AlphaRow(0)[1], 1);
}

}  // namespace
}  // namespace quintaro
