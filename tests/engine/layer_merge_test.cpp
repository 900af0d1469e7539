/*
 * Compares the layer merges byte for byte with slow references computed in double precision, on
 * seeded noise, flat fills and ramps. The proof for the masked merge has two steps: the integer
 * one-channel blend is matched with the double formula for every input, and the merge's rows are
 * then matched with that blend. `Reference` serves the banded, rectangle and in-place forms and
 * the colour merges. It starts as a copy of the background, so a test with a partial rectangle
 * must start its output the same way; whole-picture tests may start from noise, which exposes any
 * pixel left unwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/layer_merge.h"
#include "engine/masked_blend.h"
#include "platform/bands.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

Bitmap Noise(int w, int h, unsigned seed, PixelFormat format = PixelFormat::Bgr24) {
  // The standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
  // Pictures used together get different seeds, since equal ones would hide a mix-up of the
  // operands.
  Bitmap b(w, h, format);
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) b.Data()[i] = static_cast<std::uint8_t>(rng());
  return b;
}

Bitmap Filled(int w, int h, Rgb c, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b(w, h, format);
  Fill(b, c);
  return b;
}

// Rounds halves to even (2.5 gives 2) and limits the value before the cast, because converting a
// double outside the byte's range is undefined. Colour merges need the limit: an opaque top of
// (30, 0, 0) over (200, 200, 200) is scaled by 600 / 30 = 20, which makes 600 of the 30.
std::uint8_t Clamp(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<std::uint8_t>(r);
}

// The merges written the obvious way, one pixel and one channel at a time.
enum class Kind { Masked, Plain, MaskedColour, Colour };

// Pixels outside `r` keep the background. Both ends of `r` are included and nothing is clipped
// here, so the caller must pass a rectangle that lies inside all the pictures. `mask` may be null;
// otherwise it must be grey, as one byte is read per pixel.
Bitmap Reference(Kind kind, const Bitmap& top, const Bitmap& bg, const Bitmap* mask, int alpha,
                 Rect r) {
  Bitmap out = bg;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      const std::uint8_t* t = top.Row(y) + 3 * x;
      const std::uint8_t* b = bg.Row(y) + 3 * x;
      double a = alpha / 255.0;
      // Mask and alpha multiply: 128 and 128 give 128 * 128 / 65025, about 0.252, so both must be
      // 255 for an opaque top.
      if (mask) a = mask->Row(y)[x] * (alpha / 255.0 / 255.0);
      const int sT = t[0] + t[1] + t[2], sB = b[0] + b[1] + b[2];
      // Scales the top so that its channel sum equals the background's: (50, 100, 150) over a sum
      // of 150 counts as (25, 50, 75). A black top has sum 0 and would divide by zero; with the
      // plain share it still adds nothing.
      const double g = sT > 0 ? a * sB / sT : a;
      for (int c = 0; c < 3; ++c) {
        const bool colour = kind == Kind::MaskedColour || kind == Kind::Colour;
        // Only the top's share is rescaled; the background keeps 1 - a in the colour kinds too.
        out.Row(y)[3 * x + c] = Clamp(b[c] * (1 - a) + t[c] * (colour ? g : a));
      }
    }
  return out;
}

// The integer blend against the double formula the masked merge rounded before, for every
// background, top, mask and alpha byte.
TEST(LayerMerge, IntegerBlendGivesTheDoubleFormulasBytesForEveryInput) {
  for (int alpha = 0; alpha < 256; ++alpha) {
    const double k = alpha / 255.0 / 255.0;
    for (int m = 0; m < 256; ++m) {
      const double a = m * k, keep = 1 - a;
      // Mismatches are counted rather than asserted one by one, which keeps gtest's macros out of
      // a loop that runs 256 to the fourth power times.
      int mismatches = 0;
      for (int b = 0; b < 256; ++b)
        for (int t = 0; t < 256; ++t) mismatches += MaskedBlend(b, t, m * alpha) != ToByteRange(b * keep + t * a);
      ASSERT_EQ(mismatches, 0) << "alpha " << alpha << " mask " << m;
    }
  }
}

// The masked merge's rows (vector form and the pixels after the last whole chunk) against the
// one-channel blend, for every background, top and mask byte: row m has mask m, and its
// channels run through all 65536 (background, top) pairs.
TEST(LayerMerge, MaskedMergeRowsGiveTheBlendsBytesForEveryPixel) {
  // 21846 pixels hold 65538 channels, just enough for all 65536 pairs; the last two channels wrap
  // round and repeat the first two pairs.
  const int width = 65536 / 3 + 1, height = 256;
  Bitmap top(width, height), bg(width, height), mask(width, height, PixelFormat::Gray8);
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < 3 * width; ++i) {
      // The low byte of `i` is the background and the next byte the top, so i = 513 stands for
      // background 1 under top 2.
      bg.Row(y)[i] = static_cast<std::uint8_t>(i);
      top.Row(y)[i] = static_cast<std::uint8_t>(i >> 8);
      // The mask has one byte per pixel, not three, so only the first `width` steps may write to
      // its row.
      if (i < width) mask.Row(y)[i] = static_cast<std::uint8_t>(y);
    }
  for (int alpha : {0, 1, 2, 3, 100, 127, 128, 129, 200, 253, 254, 255}) {
    Bitmap out(width, height);
    MergeLayers(top, bg, mask, alpha, out);
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < 3 * width; ++i)
        mismatches += out.Row(y)[i] != MaskedBlend(bg.Row(y)[i], top.Row(y)[i], y * alpha);
    EXPECT_EQ(mismatches, 0) << "alpha " << alpha;
  }
}

TEST(LayerMerge, BandedAndRectangleFormsMatchTheReference) {
  for (int height : {1, 7, 8, 9, 23, 64}) {
    for (int alpha : {0, 1, 128, 254, 255}) {
      SCOPED_TRACE(testing::Message() << "height " << height << " alpha " << alpha);
      // The heights lie below, at and above the eight bands of a merge, with and without a
      // remainder, and the odd width keeps rows from dividing evenly into chunks.
      const int width = 13;
      const Bitmap top = Noise(width, height, 1), bg = Noise(width, height, 2);
      const Bitmap mask = Noise(width, height, 3, PixelFormat::Gray8);
      const Rect all = FullRect(top);

      Bitmap out = Noise(width, height, 4);
      MergeLayers(top, bg, mask, alpha, out);
      EXPECT_EQ(out, Reference(Kind::Masked, top, bg, &mask, alpha, all));
      out = Noise(width, height, 4);
      // `NoRect()` stands for no limit, so this form has to give the same picture as the call
      // without a rectangle.
      MergeLayers(top, bg, mask, alpha, out, NoRect());
      EXPECT_EQ(out, Reference(Kind::Masked, top, bg, &mask, alpha, all));

      out = Noise(width, height, 4);
      MergeLayers(top, bg, alpha, out);
      EXPECT_EQ(out, Reference(Kind::Plain, top, bg, nullptr, alpha, all));
      out = Noise(width, height, 4);
      MergeLayers(top, bg, alpha, out, NoRect());
      EXPECT_EQ(out, Reference(Kind::Plain, top, bg, nullptr, alpha, all));

      out = Noise(width, height, 4);
      MergeColorLayers(top, bg, mask, alpha, out);
      EXPECT_EQ(out, Reference(Kind::MaskedColour, top, bg, &mask, alpha, all));
      out = Noise(width, height, 4);
      MergeColorLayers(top, bg, alpha, out);
      EXPECT_EQ(out, Reference(Kind::Colour, top, bg, nullptr, alpha, all));
    }
  }
}

TEST(LayerMerge, OutputMayBeTheBackground) {
  const Bitmap top = Noise(31, 17, 5), mask = Noise(31, 17, 6, PixelFormat::Gray8);
  Bitmap w = Noise(31, 17, 7);
  // Has to be computed before the merge, which overwrites the background it reads.
  const Bitmap expected = Reference(Kind::Masked, top, w, &mask, 200, FullRect(top));
  MergeLayers(top, w, mask, 200, w);
  EXPECT_EQ(w, expected);
}

// A rectangle large enough to be split over the band runner, into a separate output and into
// the background itself, against the reference.
TEST(LayerMergeSplit, LargeRectangleMatchesTheReference) {
  const int width = 700, height = 420;
  const Bitmap top = Noise(width, height, 31), bg = Noise(width, height, 32);
  const Bitmap mask = Noise(width, height, 33, PixelFormat::Gray8);
  // The first rectangle leaves a margin on all four sides; the second reaches past every edge and
  // is clipped to the whole picture.
  for (const Rect r : {Rect{3, 2, 696, 417}, Rect{-20, -5, width + 9, height + 3}}) {
    // `Reference` does not clip, so it would read outside the pictures if it were given `r`
    // itself.
    const Rect clipped = ClipRect(r, width, height);
    const Bitmap expected = Reference(Kind::Masked, top, bg, &mask, 173, clipped);
    Bitmap out = bg;
    MergeLayers(top, bg, mask, 173, out, r);
    EXPECT_EQ(out, expected);
    Bitmap inPlace = bg;
    MergeLayers(top, inPlace, mask, 173, inPlace, r);
    EXPECT_EQ(inPlace, expected);
  }
}

TEST(LayerMerge, EdgeValuesOfAlphaAndMask) {
  const Bitmap top = Noise(9, 5, 8), bg = Noise(9, 5, 9);
  Bitmap out(9, 5);
  MergeLayers(top, bg, 255, out);
  EXPECT_EQ(out, top);
  MergeLayers(top, bg, 0, out);
  EXPECT_EQ(out, bg);
  // A zero mask wins over full alpha, because the two are multiplied.
  MergeLayers(top, bg, Filled(9, 5, {0, 0, 0}, PixelFormat::Gray8), 255, out);
  EXPECT_EQ(out, bg);
  MergeLayers(top, bg, Filled(9, 5, {255, 255, 255}, PixelFormat::Gray8), 255, out);
  EXPECT_EQ(out, top);
}

TEST(LayerMerge, ColourMergeOfABlackTopKeepsTheBackgroundShare) {
  const Bitmap top = Filled(4, 3, {0, 0, 0});
  const Bitmap bg = Filled(4, 3, {200, 101, 7});
  Bitmap out(4, 3);
  MergeColorLayers(top, bg, 100, out);
  // 155 / 255 is about 0.608, so 200, 101 and 7 become 122, 61 and 4. The black top adds nothing,
  // whatever its scale.
  const double keep = 1 - 100 / 255.0;
  // The last pixel of the last row. Channels are stored blue first, so p[2] is the red 200.
  const std::uint8_t* p = out.Row(2) + 9;
  EXPECT_EQ(p[2], Clamp(200 * keep));
  EXPECT_EQ(p[1], Clamp(101 * keep));
  EXPECT_EQ(p[0], Clamp(7 * keep));
}

TEST(LayerMerge, SelfScreenAndMultiplyTables) {
  Bitmap img(4, 9);
  const std::uint8_t levels[] = {0, 64, 128, 255};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) img.Row(y)[3 * x + c] = levels[x];
  Bitmap screen(4, 9), multiply = img;
  MergeSelfScreen(img, screen);
  MergeSelfMultiply(multiply, multiply);  // output may be the top image
  // Level 64 screens to 255 - 191 * 191 / 255 = 111.9, so 112, and multiplies to 64 * 64 / 255 =
  // 16.06, so 16. Levels 0 and 255 stay as they are in both.
  const std::uint8_t screened[] = {0, 112, 192, 255}, multiplied[] = {0, 16, 64, 255};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(screen.Row(y)[3 * x + 1], screened[x]);
      EXPECT_EQ(multiply.Row(y)[3 * x + 2], multiplied[x]);
    }
}

TEST(LayerMerge, HeightSevenPutsAllButRowZeroIntoTheLastBand) {
  // Bands count from 1 and row ranges exclude their end. Seven rows over eight bands leave no
  // whole row per band, yet together the ranges must cover rows 0 to 6 exactly once, and a merge
  // has to accept the empty ones.
  EXPECT_EQ(MergeBandRows(7, 1), (RowRange{0, 1}));
  for (int k = 2; k <= 7; ++k) EXPECT_TRUE(MergeBandRows(7, k).Empty());
  EXPECT_EQ(MergeBandRows(7, 8), (RowRange{1, 7}));
}

TEST(LayerMerge, NothingBeyondTheTopLayerIsWritten) {
  const Bitmap top = Noise(5, 4, 10);
  const Bitmap bg = Noise(8, 6, 11);
  Bitmap out = Filled(8, 6, {0x55, 0x55, 0x55});
  MergeLayers(top, bg, 255, out);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 3; ++c) {
        // The top's size sets the area that is merged: a larger background is accepted, and the
        // output beyond 5 x 4 keeps its fill.
        const std::uint8_t expected = (x < 5 && y < 4) ? top.Row(y)[3 * x + c] : 0x55;
        ASSERT_EQ(out.Row(y)[3 * x + c], expected) << x << "," << y;
      }
}

TEST(LayerMerge, RectanglesAreInclusiveAndClipped) {
  const Bitmap top = Noise(6, 5, 12), bg = Noise(6, 5, 13);
  Bitmap out = bg;
  MergeLayers(top, bg, 255, out, Rect{0, 0, 0, 1});  // the first pixel of rows 0 and 1
  EXPECT_EQ(out, Reference(Kind::Plain, top, bg, nullptr, 255, Rect{0, 0, 0, 1}));
  // These checks do not rely on `Reference`: row 1 is still inside, while row 2 and the second
  // pixel of row 0 are not.
  EXPECT_EQ(out.Row(1)[0], top.Row(1)[0]);
  EXPECT_EQ(out.Row(2)[0], bg.Row(2)[0]);
  EXPECT_EQ(out.Row(0)[3], bg.Row(0)[3]);

  out = bg;
  const Bitmap mask = Noise(6, 5, 14, PixelFormat::Gray8);
  MergeLayers(top, bg, mask, 90, out, Rect{3, 2, 50, 40});
  // The expected rectangle is the clipped one: in a 6 x 5 picture the last column is 5 and the
  // last row 4.
  EXPECT_EQ(out, Reference(Kind::Masked, top, bg, &mask, 90, Rect{3, 2, 5, 4}));
  out = bg;
  MergeLayers(top, bg, mask, 90, out, Rect{10, 10, 20, 20});  // wholly outside: nothing
  EXPECT_EQ(out, bg);
}

TEST(LayerMerge, AColourMaskIsReadAsGreyWithoutChangingIt) {
  const Bitmap top = Noise(7, 9, 15), bg = Noise(7, 9, 16);
  const Bitmap colourMask = Noise(7, 9, 17);
  // Kept to show that the conversion to grey works on a copy and leaves the caller's mask alone.
  const Bitmap keptMask = colourMask;
  const Bitmap greyMask = ToGray(colourMask);
  Bitmap a(7, 9), b(7, 9);
  MergeLayers(top, bg, colourMask, 180, a);
  MergeLayers(top, bg, greyMask, 180, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(colourMask, keptMask);
  EXPECT_FALSE(colourMask.IsGray());
}

TEST(LayerMerge, WrongSizesAndFormatsAreRefused) {
  const Bitmap top = Noise(8, 8, 18);
  Bitmap out(8, 8);
  // Unlike a larger background, one that is narrower than the top is refused, as are a mask or an
  // output that is too short and a grey picture where colour is needed.
  EXPECT_THROW(MergeLayers(top, Noise(7, 8, 19), 10, out), ImageError);
  EXPECT_THROW(MergeLayers(top, top, Noise(8, 7, 20, PixelFormat::Gray8), 10, out), ImageError);
  Bitmap small(8, 7);
  EXPECT_THROW(MergeLayers(top, top, 10, small, NoRect()), ImageError);
  Bitmap grey(8, 8, PixelFormat::Gray8);
  EXPECT_THROW(MergeSelfScreen(top, grey), ImageError);
  EXPECT_THROW(MergeColorLayers(Noise(8, 8, 21, PixelFormat::Gray8), top, 10, out), ImageError);
}

}  // namespace
}  // namespace quintaro
