/*
 * Checks rounding and grey conversion, the pixel buffer's copy, move and compare rules, and the
 * operations that crop, fill, convert and paste pictures. Expected values are worked out by hand
 * or read back from the source picture at the matching offset. Colour pixels are three bytes, blue
 * first, so pixel x of a row starts at byte 3 * x; rectangles include their right and bottom
 * edges.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bitmap.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

// Each channel follows its own formula, so swapped channels or shifted rows show up: pixel (4, 1)
// is 29, 9, 4. At the sizes used here no value passes 255.
Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(x + y * 5);
      p[2] = static_cast<std::uint8_t>(x * y);
    }
  return b;
}

TEST(Numeric, RoundingIsHalfToEvenAndClamped) {
  EXPECT_EQ(RoundHalfEven(2.5), 2.0);
  EXPECT_EQ(RoundHalfEven(3.5), 4.0);
  EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
  // 254.5 goes to the even 254, while 255.5 rounds to 256 and is then clamped to 255.
  EXPECT_EQ(ToByteRange(254.5), 254);
  EXPECT_EQ(ToByteRange(255.5), 255);
  EXPECT_EQ(ToByteRange(-0.4), 0);
  EXPECT_EQ(ToByteRange(1e300), 255);
  // NaN compares false with everything, so a plain clamp would let it through; it has to come out
  // as 0.
  EXPECT_EQ(ToByteRange(std::nan("")), 0);
  EXPECT_EQ(RoundToIntClamped(std::nan(""), -5, 5), 0);
  EXPECT_EQ(RoundToIntClamped(1e300, -5, 5), 5);
  EXPECT_EQ(RoundToIntClamped(-1e300, 1, 5), 1);
  // Truncation goes toward zero; flooring or rounding would give -3.
  EXPECT_EQ(TruncToIntClamped(-2.7, -5, 5), -2);
}

// The table agrees with the weights 0.299, 0.587 and 0.114: 200, 100, 50 gives 59.8 + 58.7 + 5.7 =
// 124.2, so 124. The weights add up to 1, which is why equal channels keep their value.
TEST(Numeric, GreyFormula) {
  for (int g = 0; g < 256; ++g) EXPECT_EQ(GreyOf(g, g, g), g);
  struct Case { int r, g, b, grey; };
  for (const Case c : {Case{255, 0, 0, 76}, Case{0, 255, 0, 150}, Case{0, 0, 255, 29},
                       Case{255, 255, 0, 226}, Case{10, 20, 30, 18}, Case{200, 100, 50, 124}})
    EXPECT_EQ(GreyOf(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
}

TEST(Bitmap, ConstructionCopyAndCompare) {
  Bitmap a(4, 3);
  EXPECT_EQ(a.Stride(), 12u);
  for (std::size_t i = 0; i < a.SizeBytes(); ++i) EXPECT_EQ(a.Data()[i], 0);
  Bitmap b = Gradient(4, 3);
  Bitmap c = b;
  EXPECT_EQ(b, c);
  // This is the very last byte of the picture, so the compare has to reach the end, and b must not
  // share its pixels with c.
  c.Row(2)[11] ^= 1;
  EXPECT_NE(b, c);
  EXPECT_NE(Bitmap(4, 3), Bitmap(4, 3, PixelFormat::Gray8));
  // Both hold 36 zero bytes, so only the dimensions can tell them apart.
  EXPECT_NE(Bitmap(4, 3), Bitmap(3, 4));
  Bitmap d = b;
  d.EnsureAlpha(255);
  EXPECT_NE(b, d);
  Bitmap moved = std::move(d);
  EXPECT_TRUE(moved.HasAlpha());
  EXPECT_TRUE(d.Empty());
  EXPECT_TRUE(Bitmap().Empty());
}

// Small pictures come from the heap, full-size ones are mapped from the system: both start
// at zero, zero again in place, and copy and move alike.
TEST(Bitmap, ZeroedSmallAndFullSizeBuffers) {
  // Side 5 needs 5 * 3 * 3 = 45 bytes, side 3000 needs 3000 * 1501 * 3, about 13.5 million.
  for (const int side : {5, 3000}) {
    Bitmap a(side, side / 2 + 1, PixelFormat::Bgr24);
    const auto allZero = [](const Bitmap& b) {
      for (std::size_t i = 0; i < b.SizeBytes(); ++i)
        if (b.Data()[i] != 0) return false;
      return true;
    };
    EXPECT_TRUE(allZero(a)) << side;
    std::memset(a.Data(), 7, a.SizeBytes());
    const Bitmap copy = a;
    EXPECT_EQ(copy, a);
    const std::uint8_t* address = a.Data();
    a.ZeroPixels();
    // The address must not change: zeroing keeps the buffer, and the move below hands that same
    // buffer on.
    EXPECT_EQ(a.Data(), address);
    EXPECT_TRUE(allZero(a)) << side;
    a.Row(a.Height() - 1)[a.Stride() - 1] = 9;  // written again after zeroing
    EXPECT_EQ(a.Row(a.Height() - 1)[a.Stride() - 1], 9);
    Bitmap moved = std::move(a);
    EXPECT_EQ(moved.Data(), address);
    EXPECT_NE(copy, moved);
  }
}

TEST(Bitmap, RefusesHugeOrNegativeSizes) {
  EXPECT_THROW(Bitmap(-1, 5), ImageError);
  // 2^29 pixels of 3 bytes are about 1.6 billion bytes, which still fits a signed 32-bit int, so
  // the size limit lies below the point of overflow.
  EXPECT_THROW(Bitmap(1 << 15, 1 << 14), ImageError);
  EXPECT_NO_THROW(Bitmap(0, 5));
}

// A crop large enough to be copied on many threads gives every pixel and alpha value of its
// place, as a copy pixel by pixel does.
TEST(BitmapOps, ALargeCropIsItsPlacePixelByPixel) {
  for (const PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    Bitmap source(700, 500, format);
    source.EnsureAlpha();
    for (int y = 0; y < source.Height(); ++y) {
      for (int i = 0; i < source.Width() * source.Channels(); ++i)
        source.Row(y)[i] = static_cast<std::uint8_t>(i * 5 + y * 11);
      for (int x = 0; x < source.Width(); ++x) source.AlphaRow(y)[x] = static_cast<std::uint8_t>(x ^ y);
    }
    // With both edges included the crop is 690 - 13 + 1 = 678 wide and 498 - 7 + 1 = 492 high.
    const Rect place{13, 7, 690, 498};
    const Bitmap crop = Crop(source, place);
    ASSERT_EQ(crop.Width(), 678);
    ASSERT_EQ(crop.Height(), 492);
    ASSERT_TRUE(crop.HasAlpha());
    const int bpp = source.Channels();
    for (int y = 0; y < crop.Height(); ++y)
      for (int x = 0; x < crop.Width(); ++x) {
        for (int c = 0; c < bpp; ++c)
          ASSERT_EQ(crop.Row(y)[bpp * x + c], source.Row(y + 7)[bpp * (x + 13) + c]) << x << "," << y;
        ASSERT_EQ(crop.AlphaRow(y)[x], source.AlphaRow(y + 7)[x + 13]) << x << "," << y;
      }
  }
}

TEST(BitmapOps, FillCropCanvasNegative) {
  Bitmap b(5, 4);
  Fill(b, Rgb{10, 20, 30});
  EXPECT_EQ(b.Row(3)[12], 30);  // blue of pixel 4
  EXPECT_EQ(b.Row(3)[14], 10);  // red

  Bitmap g = Gradient(6, 5);
  Bitmap c = Crop(g, Rect{1, 2, 3, 4});
  ASSERT_EQ(c.Width(), 3);
  ASSERT_EQ(c.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(c.Row(y)[x], g.Row(y + 2)[3 + x]);
  // A rectangle reaching outside is clipped to the picture; one that misses it altogether throws,
  // as the next line checks.
  EXPECT_EQ(Crop(g, Rect{-3, -3, 100, 100}), g);
  EXPECT_THROW(Crop(g, Rect{10, 10, 12, 12}), ImageError);

  // The old picture lands at column 1, row 2 and covers columns 1 to 6 and rows 2 to 6, so column
  // 7 shows the fill colour.
  Bitmap canvas = ResizeCanvas(g, 8, 7, 1, 2, Rgb{255, 255, 255});
  EXPECT_EQ(canvas.Row(0)[0], 255);
  EXPECT_EQ(canvas.Row(2)[3], g.Row(0)[0]);
  EXPECT_EQ(canvas.Row(6)[3 * 7], 255);

  Bitmap n = g;
  Negative(n);
  EXPECT_EQ(n.Row(1)[4], 255 - g.Row(1)[4]);
  Negative(n);
  EXPECT_EQ(n, g);
}

TEST(BitmapOps, GreyConversionsAndCopyRect) {
  Bitmap g = Gradient(5, 5);
  Bitmap grey = ToGray(g);
  ASSERT_TRUE(grey.IsGray());
  const std::uint8_t* p = g.Row(3) + 6;
  // GreyOf takes red first while the bytes run blue first, hence the reversed indices.
  EXPECT_EQ(grey.Row(3)[2], GreyOf(p[2], p[1], p[0]));
  Bitmap back = ToColor(grey);
  EXPECT_EQ(back.Row(3)[6], grey.Row(3)[2]);
  EXPECT_EQ(back.Row(3)[8], grey.Row(3)[2]);
  EXPECT_EQ(ToGray(back), grey);

  Bitmap target(4, 4);
  CopyRect(g, Rect{0, 0, 4, 4}, target, -1, 2);  // clipped on the left and bottom
  // Source column 0 falls off the left edge, so target column 0 shows source column 1, byte 3.
  // Target row 2 takes source row 0, and source rows 2 to 4 fall below the target.
  EXPECT_EQ(target.Row(2)[0], g.Row(0)[3]);
  EXPECT_EQ(target.Row(3)[9], g.Row(1)[12]);
  EXPECT_EQ(target.Row(1)[0], 0);
  Bitmap greyTarget(2, 2, PixelFormat::Gray8);
  CopyRect(g, Rect{1, 1, 2, 2}, greyTarget, 0, 0);
  // Copying colour into a grey target converts on the way: target pixel (1, 1) comes from source
  // (2, 2).
  EXPECT_EQ(greyTarget.Row(1)[1], grey.Row(2)[2]);
}

}  // namespace
}  // namespace quintaro
