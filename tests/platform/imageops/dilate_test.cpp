#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bitmap_ops.h"
#include "platform/imageops/dilate.h"
#include "platform/imageops/fixtures.h"

namespace quintaro {
namespace {

// Straight from the definition: the largest value of each channel in the clipped window.
Bitmap NaiveDilate(const Bitmap& in, int width, int height) {
  Bitmap out = in;
  const int channels = in.Channels();
  const int left = (width - 1) / 2, right = width / 2, up = (height - 1) / 2, down = height / 2;
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x)
      for (int c = 0; c < channels; ++c) {
        int best = 0;
        for (int v = std::max(0, y - up); v <= std::min(in.Height() - 1, y + down); ++v)
          for (int u = std::max(0, x - left); u <= std::min(in.Width() - 1, x + right); ++u)
            best = std::max<int>(best, in.Row(v)[channels * u + c]);
        out.Row(y)[channels * x + c] = static_cast<std::uint8_t>(best);
      }
  return out;
}

TEST(Dilate, EachChannelTakesTheLargestValueInTheClippedWindow) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8})
    for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 1}, {1, 4}, {5, 3}, {7, 7}, {40, 2}}) {
      const Bitmap source = NoiseBitmap(23, 17, format, 3);
      Bitmap image = source;
      Dilate(image, w, h);
      ASSERT_EQ(image, NaiveDilate(source, w, h)) << w << "x" << h;
    }
  // A one-pixel line on black becomes as wide as the window, at its full value (the window
  // reaches further right, so the line grows further left).
  Bitmap line(20, 9);
  for (int y = 0; y < 9; ++y) SetPixel(line, 10, y, Rgb{200, 150, 100});
  Dilate(line, 4, 1);
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(PixelAt(line, x, 4), (x >= 8 && x <= 11 ? Rgb{200, 150, 100} : Rgb{0, 0, 0})) << x;
  Bitmap none = Bitmap();
  Dilate(none, 3, 3);
  EXPECT_TRUE(none.Empty());
}

// A part is dilated as a picture of its own: the same as dilating its copy, its alpha kept.
// The picture is tall enough that the rows are split into many chunks.
TEST(Dilate, APartIsDilatedAsItsCopyWouldBe) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8})
    for (bool alpha : {false, true}) {
      Bitmap source = NoiseBitmap(31, 301, format, 5);
      if (alpha) {
        source.EnsureAlpha();
        for (int y = 0; y < source.Height(); ++y)
          for (int x = 0; x < source.Width(); ++x) source.AlphaRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
      }
      for (Rect part : {Rect{}, Rect{0, 0, 30, 300}, Rect{3, 0, 30, 150}, Rect{0, 151, 12, 300}, Rect{5, 9, 5, 290},
                        Rect{2, 40, 29, 40}})
        for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 5}, {6, 1}, {1, 9}})
          ASSERT_EQ(Dilated(source, part, w, h), NaiveDilate(part.Empty() ? source : Crop(source, part), w, h))
              << part.left << "," << part.top << " " << w << "x" << h << (alpha ? " alpha" : "");
    }
  EXPECT_THROW(Dilated(NoiseBitmap(8, 8, PixelFormat::Bgr24, 1), Rect{4, 4, 8, 7}, 2, 2), ImageError);
}

}  // namespace
}  // namespace quintaro
