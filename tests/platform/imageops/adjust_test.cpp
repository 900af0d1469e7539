/*
 * Checks per-pixel colour operations: brightness, contrast and saturation, a second contrast curve
 * centred on 100, shifting one channel sideways, and removing red pupils. Most tests build a small
 * bitmap, keep a copy, run the operation in place, then compare with hand-worked values or with a
 * formula evaluated in doubles. The shift is also compared with a slow reference written in the
 * test. The tests share one piece of global state, the switch for the vector kernels, and the test
 * that turns it off turns it on again before it asserts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/contrast3.h"
#include "platform/imageops/red_eye.h"
#include "platform/imageops/shift_channel.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

// The same bitmap goes through all five calls before the single comparison, so a change made by
// one of them shows up at the end. Neutral is 0 for the percentages but 1.0 for Contrast, which
// takes the factor itself. NaN has to count as no change in both forms.
TEST(Adjust, AllZeroIsTheIdentity) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    const Bitmap picture = NoiseBitmap(33, 21, format);
    Bitmap b = picture;
    AdjustBrightnessContrastSaturation(b, {});
    AdjustSaturation(b, 0);
    Contrast(b, 1.0);
    Contrast(b, std::nan(""));
    AdjustBrightnessContrastSaturation(b, {std::nan(""), std::nan(""), std::nan("")});
    EXPECT_EQ(b, picture);
  }
}

// The factor is 2^(brightness/100): 200 multiplies by 4, so 10 becomes 40 and 64 or more saturates
// at 255. Zero stays zero whatever the factor.
TEST(Adjust, BrightnessIsMultiplicativeSoBlackStaysBlack) {
  Bitmap b(256, 1, PixelFormat::Gray8);
  for (int v = 0; v < 256; ++v) b.Row(0)[v] = static_cast<std::uint8_t>(v);
  for (double brightness : {150.0, 200.0, 3000.0}) {
    Bitmap c = b;
    AdjustBrightnessContrastSaturation(c, {brightness, 0, 0});
    EXPECT_EQ(c.Row(0)[0], 0) << brightness;
    for (int v = 1; v < 256; ++v)
      EXPECT_EQ(c.Row(0)[v], ToByteRangeForTest(v * std::exp2(brightness / 100))) << brightness << " " << v;
  }
  // 3000: any detail at all becomes white.
  Bitmap detail(4, 1);
  // Pixel 0 is left unset, so the black expected there relies on a new Bitmap starting out zeroed.
  // At 3000 the factor is 2^30, which takes even a channel value of 1 past 255, while a zero
  // channel beside it stays 0.
  SetPixel(detail, 1, 0, Rgb{1, 0, 0});
  SetPixel(detail, 2, 0, Rgb{0, 2, 7});
  AdjustBrightnessContrastSaturation(detail, {3000, 0, 0});
  EXPECT_EQ(PixelAt(detail, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(detail, 1, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(detail, 2, 0), (Rgb{0, 255, 255}));
  // -100 halves.
  Bitmap half(1, 1);
  SetPixel(half, 0, 0, Rgb{200, 101, 3});
  AdjustBrightnessContrastSaturation(half, {-100, 0, 0});
  EXPECT_EQ(PixelAt(half, 0, 0), (Rgb{100, 50, 2}));  // 50.5 and 1.5 round half to even
}

TEST(Adjust, ContrastAroundTheMiddle) {
  Bitmap b(3, 1, PixelFormat::Gray8);
  b.Row(0)[0] = 100;
  b.Row(0)[1] = 128;
  b.Row(0)[2] = 160;
  Bitmap c = b;
  AdjustBrightnessContrastSaturation(c, {0, 20, 0});  // factor 1.2
  EXPECT_EQ(c.Row(0)[0], 94);                          // 128 - 28 * 1.2 = 94.4
  EXPECT_EQ(c.Row(0)[1], 128);
  EXPECT_EQ(c.Row(0)[2], 166);  // 128 + 38.4
  Bitmap flat = b;
  // At -100 the factor is 0, so the distance from 128 vanishes and each value lands on 128.
  AdjustBrightnessContrastSaturation(flat, {0, -100, 0});
  EXPECT_EQ(flat.Row(0)[0], 128);
  EXPECT_EQ(flat.Row(0)[2], 128);
  Bitmap f8 = b;
  // The argument is the factor, not a percentage: 128 - 28 * 8 = -96 clamps to 0 and 128 + 32 * 8
  // = 384 clamps to 255.
  Contrast(f8, 8.0);
  EXPECT_EQ(f8.Row(0)[0], 0);
  EXPECT_EQ(f8.Row(0)[1], 128);
  EXPECT_EQ(f8.Row(0)[2], 255);
}

TEST(Adjust, SaturationMinusHundredGivesTheGreyOfTheProgram) {
  Bitmap b = NoiseBitmap(40, 30);
  const Bitmap before = b;
  // The factor is 0 here, which leaves each channel equal to the pixel's grey. The expected value
  // comes from GreyOf, so saturation must weigh the channels exactly as that function does.
  AdjustSaturation(b, -100);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const Rgb o = PixelAt(before, x, y);
      const std::uint8_t g = GreyOf(o.r, o.g, o.b);
      ASSERT_EQ(PixelAt(b, x, y), (Rgb{g, g, g})) << x << "," << y;
    }
  Bitmap more(1, 1);
  SetPixel(more, 0, 0, Rgb{200, 100, 50});  // grey 124
  AdjustSaturation(more, 50);
  EXPECT_EQ(PixelAt(more, 0, 0), (Rgb{238, 88, 13}));  // 124 + 76*1.5, 124 - 24*1.5, 124 - 74*1.5
  AdjustSaturation(more, 1e300);                        // clamped, stays in range
  // A Gray8 picture has no colour to remove, so even -100 must leave its bytes alone.
  Bitmap grey = NoiseBitmap(5, 5, PixelFormat::Gray8);
  const Bitmap g0 = grey;
  AdjustSaturation(grey, -100);
  EXPECT_EQ(grey, g0);
}

TEST(Adjust, SaturationFollowsTheFormulaOnEveryChannelOfLongRows) {
  // Rows longer than the chunks the saturation works in, with a tail.
  const Bitmap picture = NoiseBitmap(301, 3, PixelFormat::Bgr24, 23);
  for (double percent : {-70.0, 13.0, 50.0, 250.0}) {
    Bitmap b = picture;
    AdjustSaturation(b, percent);
    const double f = 1.0 + percent / 100.0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 301; ++x) {
        const Rgb o = PixelAt(picture, x, y);
        const double g = GreyOf(o.r, o.g, o.b);
        const Rgb expected{ToByteRange(g + (o.r - g) * f), ToByteRange(g + (o.g - g) * f),
                           ToByteRange(g + (o.b - g) * f)};
        ASSERT_EQ(PixelAt(b, x, y), expected) << percent << " at " << x << "," << y;
      }
  }
}

// Rows of every short width and around the blocks the saturation works in: each channel
// by the formula, in doubles, however many pixels the row holds.
TEST(Adjust, SaturationFollowsTheFormulaOnRowsOfEveryWidth) {
  // Widths 1 to 17 cover rows with various leftover pixel counts; 255, 256, 257 and 513 fall just
  // below, on and just above multiples of 256.
  std::vector<int> widths;
  for (int w = 1; w <= 17; ++w) widths.push_back(w);
  widths.insert(widths.end(), {255, 256, 257, 513});
  for (bool vector : {true, false})
  for (int w : widths) {
    const Bitmap picture = NoiseBitmap(w, 2, PixelFormat::Bgr24, 31 + w);
    for (double percent : {-100.0, -35.0, 60.0, 400.0}) {
      Bitmap b = picture;
      // This switch is global and outlives the test. It is set back right after the call because a
      // failing ASSERT_EQ returns from the test at once and would leave the plain code selected
      // for the tests that follow.
      SetVectorKernelsEnabled(vector);
      AdjustSaturation(b, percent);
      SetVectorKernelsEnabled(true);
      const double f = 1.0 + percent / 100.0;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
          const Rgb o = PixelAt(picture, x, y);
          const double g = GreyOf(o.r, o.g, o.b);
          const Rgb expected{std::uint8_t(ToByteRangeForTest(g + (o.r - g) * f)),
                             std::uint8_t(ToByteRangeForTest(g + (o.g - g) * f)),
                             std::uint8_t(ToByteRangeForTest(g + (o.b - g) * f))};
          ASSERT_EQ(PixelAt(b, x, y), expected) << (vector ? "vector" : "plain") << " width " << w << " " << percent << " at " << x << "," << y;
        }
    }
  }
}

// The pivot is 100, not 128, and changes beyond 255 either way act like 255. Both branches
// approach a factor of 1 at zero; on the negative side -100 gives 1 / 5 and -255 gives 1 / 11.2,
// so the factor never reaches 0 or turns negative.
TEST(Contrast3, FollowsTheFormulaForEveryChangeAndValue) {
  for (int c = -300; c <= 300; ++c) {
    const int change = std::clamp(c, -255, 255);
    const double f = change >= 0 ? change / 50.0 + 1.0 : 1.0 / (5.0 - (change + 100) / 25.0);
    const auto table = Contrast3Table(c);
    for (int v = 0; v < 256; ++v) {
      const int want = change == 0 ? v : ToByteRangeForTest((v - 100) * f + 100);
      ASSERT_EQ(table[v], want) << "change " << c << " value " << v;
    }
  }
}

// Red 200 gives 100 * 1.6 + 100 = 260, clamped to 255, and red 50 gives 20. Blue 200 gives 100 /
// 1.4 + 100 = 171.4 and blue 0 gives 28.6, rounded to 29. Green must keep its 200 and 77.
TEST(Contrast3, CrossProcessValuesOnSingleChannels) {
  Bitmap b(2, 1);
  SetPixel(b, 0, 0, Rgb{200, 200, 200});
  SetPixel(b, 1, 0, Rgb{50, 77, 0});
  Contrast3(b, 30, Channel::Red);    // f = 1.6
  Contrast3(b, -10, Channel::Blue);  // f = 1 / 1.4
  EXPECT_EQ(PixelAt(b, 0, 0), (Rgb{255, 200, 171}));
  EXPECT_EQ(PixelAt(b, 1, 0), (Rgb{20, 77, 29}));
  Bitmap same = NoiseBitmap(9, 9);
  const Bitmap s0 = same;
  Contrast3(same, 0, Channel::Green);
  Contrast3(same, 0);
  EXPECT_EQ(same, s0);
  // A grey picture has one channel, and asking for Red changes it: 200 again reaches 260 and
  // clamps.
  Bitmap grey(1, 1, PixelFormat::Gray8);
  grey.Row(0)[0] = 200;
  Contrast3(grey, 30, Channel::Red);
  EXPECT_EQ(grey.Row(0)[0], 255);
}

TEST(ShiftChannel, MovesOneChannelAndFillsTheUncoveredPixels) {
  Bitmap b(4, 3);
  // 10 * x + y differs for each pixel of this 4 x 3 picture, so a value fetched from the wrong
  // place is noticed. Channel numbers follow the byte order in the row: 0 blue, 1 green, 2 red.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(b, x, y, Rgb{std::uint8_t(10 * x + y), 7, std::uint8_t(100 + 10 * x + y)});
  const Bitmap before = b;
  ShiftChannel(b, 2, 1, 0, ShiftEdge::Fill, 0);  // blue right 2, down 1
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const Rgb p = PixelAt(b, x, y);
      EXPECT_EQ(p.r, PixelAt(before, x, y).r);
      EXPECT_EQ(p.g, 7);
      EXPECT_EQ(p.b, (x < 2 || y < 1) ? 0 : PixelAt(before, x - 2, y - 1).b) << x << "," << y;
    }
  Bitmap c = before;
  // A pixel takes its value from (x - dx, y - dy). Here (0, 0) reads (1, 2), while (3, 0) would
  // read (4, 2) and (0, 1) would read (1, 3), both outside, so they get the fill value 9.
  ShiftChannel(c, -1, -2, 2, ShiftEdge::Fill, 9);  // red left 1, up 2
  EXPECT_EQ(PixelAt(c, 0, 0).r, PixelAt(before, 1, 2).r);
  EXPECT_EQ(PixelAt(c, 3, 0).r, 9);
  EXPECT_EQ(PixelAt(c, 0, 1).r, 9);
  Bitmap far = before;
  // The extreme int offsets move the channel wholly out of the picture. Negating or subtracting
  // the smallest int overflows 32 bits, so the offsets need wider arithmetic or an early range
  // check.
  ShiftChannel(far, 2147483647, -2147483647 - 1, 1, ShiftEdge::Fill, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(far, x, y).g, 5);
  Bitmap none = before;
  ShiftChannel(none, 0, 0, 1, ShiftEdge::Fill, 0);
  EXPECT_EQ(none, before);
  EXPECT_THROW(ShiftChannel(none, 1, 1, 3, ShiftEdge::Fill, 0), ImageError);
  EXPECT_THROW(ShiftChannel(none, 1, 1, -1, ShiftEdge::Fill, 0), ImageError);
  Bitmap grey(3, 1, PixelFormat::Gray8);
  grey.Row(0)[0] = 50;
  ShiftChannel(grey, 1, 0, 0, ShiftEdge::Fill, 1);
  EXPECT_EQ(grey.Row(0)[0], 1);
  EXPECT_EQ(grey.Row(0)[1], 50);
  // The valid channel range depends on the format: 1 is accepted for colour but must throw for
  // grey, which has just channel 0.
  EXPECT_THROW(ShiftChannel(grey, 1, 0, 1, ShiftEdge::Fill, 0), ImageError);
}

// Both edge modes against a plain reference that reads every pixel's source from a copy.
TEST(ShiftChannel, FillAndRepeatMatchAPlainReference) {
  const auto reference = [](const Bitmap& in, int dx, int dy, int channel, ShiftEdge edge, std::uint8_t fill) {
    Bitmap out = in;
    const int c = in.Channels();
    for (int y = 0; y < in.Height(); ++y)
      for (int x = 0; x < in.Width(); ++x) {
        // The subtraction is done in 64 bits because y minus the smallest int does not fit in an
        // int.
        std::int64_t sx = std::int64_t{x} - dx, sy = std::int64_t{y} - dy;
        // Repeat clamps the source to the nearest edge pixel, so the inside test below then
        // succeeds and the fill value goes unused. With dx = 2, x = 0 gives -2, which becomes
        // column 0.
        if (edge == ShiftEdge::Repeat) {
          sx = std::clamp<std::int64_t>(sx, 0, in.Width() - 1);
          sy = std::clamp<std::int64_t>(sy, 0, in.Height() - 1);
        }
        const bool inside = sx >= 0 && sy >= 0 && sx < in.Width() && sy < in.Height();
        out.Row(y)[x * c + channel] = inside ? in.Row(static_cast<int>(sy))[sx * c + channel] : fill;
      }
    return out;
  };
  struct Case {
    int dx, dy, channel;
  };
  // On the 5 x 4 picture these cover partial shifts in both directions, a shift by exactly the
  // full size (5, 4), shifts beyond it, no shift, and the int extremes.
  const Case cases[] = {{2, 1, 0},  {0, 3, 1},  {3, 0, 2},  {-2, 1, 0}, {1, -2, 1}, {-3, -1, 2},
                        {5, 4, 0},  {6, 0, 1},  {0, 0, 2},  {-7, 9, 0}, {2147483647, -2147483647 - 1, 1}};
  for (const bool grey : {false, true})
    for (const ShiftEdge edge : {ShiftEdge::Fill, ShiftEdge::Repeat})
      for (const Case& k : cases) {
        const int channel = grey ? 0 : k.channel;
        Bitmap b(5, 4, grey ? PixelFormat::Gray8 : PixelFormat::Bgr24);
        // x counts bytes rather than pixels here, so the three channels of a colour pixel get
        // different values and a mix-up between channels shows.
        for (int y = 0; y < b.Height(); ++y)
          for (int x = 0; x < b.Width() * b.Channels(); ++x) b.Row(y)[x] = static_cast<std::uint8_t>(1 + 37 * y + 11 * x);
        const Bitmap expected = reference(b, k.dx, k.dy, channel, edge, 200);
        ShiftChannel(b, k.dx, k.dy, channel, edge, 200);
        EXPECT_EQ(b, expected) << (grey ? "grey " : "colour ") << (edge == ShiftEdge::Repeat ? "repeat " : "fill ")
                               << k.dx << "," << k.dy << " channel " << channel;
      }
}

TEST(RedEye, StrongRedLosesItsCastOtherColoursStay) {
  struct Case { Rgb in, out; };
  const Case cases[] = {
      {{200, 40, 50}, {45, 40, 50}},      // a red pupil
      {{255, 0, 0}, {0, 0, 0}},
      {{120, 30, 59}, {44, 30, 59}},      // just more than twice
      {{120, 30, 60}, {120, 30, 60}},     // exactly twice: kept
      {{255, 128, 0}, {255, 128, 0}},     // orange
      {{200, 120, 90}, {200, 120, 90}},   // skin
      {{40, 10, 10}, {40, 10, 10}},       // too dark to be an eye
      {{128, 128, 128}, {128, 128, 128}},
      {{20, 200, 30}, {20, 200, 30}},
  };
  Bitmap b(9, 1);
  for (int i = 0; i < 9; ++i) SetPixel(b, i, 0, cases[i].in);
  RemoveRedEyes(b);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(PixelAt(b, i, 0), cases[i].out) << i;
  Bitmap grey = NoiseBitmap(4, 4, PixelFormat::Gray8);
  const Bitmap g0 = grey;
  RemoveRedEyes(grey);
  EXPECT_EQ(grey, g0);
}

}  // namespace
}  // namespace quintaro
