#include <gtest/gtest.h>

#include "platform/bitmap_ops.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/watermark.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

Bitmap Solid(int w, int h, Rgb c) {
  Bitmap b(w, h);
  Fill(b, c);
  return b;
}

// Which pixels of a 6 x 5 black picture a 3 x 3 white layer at (x, y) covers.
TEST(Layers, ClippedAtEveryEdgeIncludingNegativePositions) {
  struct Case { int x, y; };
  for (const Case c : {Case{-2, -1}, Case{4, 3}, Case{-3, 0}, Case{6, 0}, Case{2, -3}, Case{-100000, 7},
                       Case{2147483647, -2147483647 - 1}, Case{1, 1}}) {
    LayerStack stack(Solid(6, 5, Rgb{0, 0, 0}));
    stack.Add(Layer{Solid(3, 3, Rgb{255, 255, 255}), c.x, c.y, 255, 0});
    stack.MergeAll();
    ASSERT_EQ(stack.Count(), 1);
    const Bitmap& p = stack.Picture();
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= std::int64_t{c.x} && x < std::int64_t{c.x} + 3 && y >= std::int64_t{c.y} &&
                            y < std::int64_t{c.y} + 3;
        ASSERT_EQ(PixelAt(p, x, y).g, inside ? 255 : 0) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
}

TEST(Layers, ALayerLargerThanThePictureAndItsOwnPixelsLineUp) {
  Bitmap big = NoiseBitmap(20, 15);
  LayerStack stack(Solid(4, 3, Rgb{0, 0, 0}));
  stack.Add(Layer{big, -5, -6, 255, 0});
  stack.MergeAll();
  ASSERT_EQ(stack.Picture().Width(), 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(stack.Picture(), x, y), PixelAt(big, x + 5, y + 6));
}

TEST(Layers, MergeUsesRelativePositionsAndKeepsOrder) {
  // Layer 1 (at 2, 2) gets layer 2 (at 3, 2) merged into it; then the result lands on the picture.
  LayerStack stack(Solid(8, 6, Rgb{10, 10, 10}));
  stack.Add(Layer{Solid(3, 2, Rgb{100, 100, 100}), 2, 2, 255, 0});
  stack.Add(Layer{Solid(3, 2, Rgb{50, 50, 50}), 3, 2, 255, 1});  // add
  stack.Merge(1, 2);
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(PixelAt(stack.At(1).bitmap, 0, 0).r, 100);
  EXPECT_EQ(PixelAt(stack.At(1).bitmap, 1, 0).r, 150);
  EXPECT_EQ(PixelAt(stack.At(1).bitmap, 2, 1).r, 150);
  stack.MergeAll();
  EXPECT_EQ(PixelAt(stack.Picture(), 2, 2).r, 100);
  EXPECT_EQ(PixelAt(stack.Picture(), 4, 3).r, 150);
  EXPECT_EQ(PixelAt(stack.Picture(), 5, 3).r, 10);

  // Merge all goes bottom-up: normal then multiply differs from multiply then normal.
  LayerStack order(Solid(1, 1, Rgb{200, 200, 200}));
  order.Add(Layer{Solid(1, 1, Rgb{100, 100, 100}), 0, 0, 255, 0});
  order.Add(Layer{Solid(1, 1, Rgb{128, 128, 128}), 0, 0, 255, 4});
  order.MergeAll();
  EXPECT_EQ(PixelAt(order.Picture(), 0, 0).r, 50);  // 100 * 128 / 255 = 50.2
}

TEST(Layers, KeepOrRemoveTheUpperLayerAndRefuseBadIndices) {
  LayerStack stack(Solid(2, 2, Rgb{0, 0, 0}));
  stack.Add(Layer{Solid(2, 2, Rgb{9, 9, 9}), 0, 0, 255, 0});
  stack.Add(Layer{Solid(2, 2, Rgb{7, 7, 7}), 0, 0, 255, 0});
  stack.Merge(0, 2, false);
  EXPECT_EQ(stack.Count(), 3);
  EXPECT_EQ(PixelAt(stack.Picture(), 1, 1).r, 7);
  stack.Remove(1);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(PixelAt(stack.At(1).bitmap, 0, 0).r, 7);
  EXPECT_THROW(stack.Remove(0), ImageError);
  EXPECT_THROW(stack.Remove(2), ImageError);
  EXPECT_THROW(stack.At(-1), ImageError);
  EXPECT_THROW(stack.Merge(1, 1), ImageError);
  EXPECT_THROW(stack.Merge(0, 5), ImageError);
  EXPECT_THROW(stack.Merge(1, 0, true), ImageError);
  stack.Merge(1, 0, false);  // the picture merged into a layer, kept
  EXPECT_EQ(stack.Count(), 2);
}

TEST(Layers, FormatsAlphaAndTransparency) {
  // A grey layer on a colour picture is merged as colour; the lower layer's alpha stays.
  Bitmap picture = Solid(2, 1, Rgb{0, 0, 0});
  picture.EnsureAlpha(33);
  LayerStack stack(picture);
  Bitmap grey(2, 1, PixelFormat::Gray8);
  grey.Row(0)[0] = 80;
  grey.Row(0)[1] = 80;
  grey.EnsureAlpha(255);
  grey.AlphaRow(0)[1] = 0;
  stack.Add(Layer{grey, 0, 0, 255, 0});
  stack.MergeAll();
  EXPECT_EQ(PixelAt(stack.Picture(), 0, 0), (Rgb{80, 80, 80}));
  EXPECT_EQ(PixelAt(stack.Picture(), 1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(stack.Picture().AlphaRow(0)[0], 33);
  // Transparency outside 0..255 is clamped.
  Bitmap low = Solid(1, 1, Rgb{10, 10, 10});
  MergeLayerInto(low, Solid(1, 1, Rgb{90, 90, 90}), 0, 0, 1000, 0);
  EXPECT_EQ(PixelAt(low, 0, 0).r, 90);
  MergeLayerInto(low, Solid(1, 1, Rgb{200, 200, 200}), 0, 0, -4, 0);
  EXPECT_EQ(PixelAt(low, 0, 0).r, 90);
  // Zero-sized layers and pictures.
  Bitmap none(0, 0);
  MergeLayerInto(none, Solid(3, 3, Rgb{1, 1, 1}), 0, 0, 255, 0);
  MergeLayerInto(low, Bitmap(0, 7), 0, 0, 255, 0);
  EXPECT_EQ(PixelAt(low, 0, 0).r, 90);
}

TEST(Layers, APictureMergedWithItself) {
  Bitmap b(3, 1);
  SetPixel(b, 0, 0, Rgb{0, 64, 128});
  SetPixel(b, 1, 0, Rgb{255, 10, 20});
  SetPixel(b, 2, 0, Rgb{30, 40, 50});
  MergeLayerInto(b, b, 0, 0, 255, 11);  // screen: 255 - (255 - c)^2 / 255
  EXPECT_EQ(PixelAt(b, 0, 0), (Rgb{0, 112, 192}));
  MergeLayerInto(b, b, 1, 0, 255, 0);  // shifted by one: reads the pixels before the merge
  EXPECT_EQ(PixelAt(b, 1, 0), (Rgb{0, 112, 192}));
  EXPECT_EQ(PixelAt(b, 2, 0).r, 255);
}

TEST(Watermark, TextAndPictureMarks) {
  // A white text pixel at transparency 80 raises black to 80; black leaves the picture alone.
  Bitmap picture = Solid(4, 2, Rgb{0, 0, 0});
  SetPixel(picture, 1, 0, Rgb{100, 100, 100});
  Bitmap mark = Solid(2, 1, Rgb{255, 255, 255});
  SetPixel(mark, 1, 0, Rgb{0, 0, 0});
  MergeWithAlpha(picture, mark, 0, 0, 80, BlendMode::Screen);
  EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{80, 80, 80}));
  EXPECT_EQ(PixelAt(picture, 1, 0), (Rgb{100, 100, 100}));
  // A picture mark's alpha weighs in with the transparency; parts past the edge are dropped.
  Bitmap logo = Solid(3, 3, Rgb{255, 0, 0});
  logo.EnsureAlpha(128);
  MergeWithAlpha(picture, logo, 2, 1, 255, BlendMode::Normal);
  EXPECT_EQ(PixelAt(picture, 2, 1), (Rgb{128, 0, 0}));
  EXPECT_EQ(PixelAt(picture, 3, 1), (Rgb{128, 0, 0}));
  EXPECT_EQ(PixelAt(picture, 1, 1), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace quintaro
