/*
 * Checks the conversions between Bitmap and QImage in both directions, pixel by pixel. Seeded
 * noise goes through ToQImage and is read back with QImage::pixel, so the expected colours do not
 * depend on Qt's memory layout. One sweep over widths serves two tests, first with the vector
 * kernels off and then with them on. The remaining tests cover writing into an existing image and
 * the way from Qt back to a Bitmap.
 */
#include "platform/qt/bitmap_qimage.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/imageops/vector_kernels.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

// The same arguments give the same bytes, since the seed steps by 32-bit arithmetic that wraps.
// Callers rely on this when they build a picture twice instead of keeping it.
Bitmap Noise(int width, int height, PixelFormat format, std::uint32_t seed) {
  Bitmap bitmap(width, height, format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (std::size_t i = 0; i < bitmap.Stride(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The top byte is used because the low bits of such a generator repeat after few steps.
      row[i] = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  return bitmap;
}

// Every pixel read back through Qt's own accessor.
void ExpectSamePicture(const QImage& image, const Bitmap& bitmap) {
  // The size comes first so that pixel() is not asked outside the image. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  ASSERT_EQ(image.size(), QSize(bitmap.Width(), bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint8_t* p = bitmap.Row(y) + x * (bitmap.IsGray() ? 1 : 3);
      // Bgr24 stores blue first: the bytes 30, 200, 10 are expected as qRgb(10, 200, 30).
      const QRgb expected = bitmap.IsGray() ? qRgb(p[0], p[0], p[0]) : qRgb(p[2], p[1], p[0]);
      ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
    }
}

// Widths around the vector steps and the plain tail, each pixel against Qt's reading.
void ExpectEveryWidthPixelForPixel() {
  for (int width : {1, 2, 7, 8, 9, 10, 11, 17, 33, 64}) {
    SCOPED_TRACE(width);
    const Bitmap colour = Noise(width, 3, PixelFormat::Bgr24, static_cast<std::uint32_t>(width));
    const QImage image = ToQImage(colour);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ExpectSamePicture(image, colour);
    ExpectSamePicture(ToQImage(Noise(width, 2, PixelFormat::Gray8, 5)), Noise(width, 2, PixelFormat::Gray8, 5));
  }
}

TEST(BitmapQImage, PlainRowsGiveColourAndGreyPixelForPixel) {
  SetVectorKernelsEnabled(false);
  ExpectEveryWidthPixelForPixel();
  SetVectorKernelsEnabled(true);
  EXPECT_TRUE(ToQImage(Bitmap()).isNull());
}

TEST(BitmapQImage, VectorRowsGiveColourAndGreyPixelForPixel) {
  SetVectorKernelsEnabled(true);
  SKIP_WITHOUT_VECTOR_FORM(VectorKernelsEnabled(), "AVX2");
  ExpectEveryWidthPixelForPixel();
}

TEST(BitmapQImage, AViewsImageIsReusedOnlyWhenNoOtherImageSharesIt) {
  const Bitmap first = Noise(20, 10, PixelFormat::Bgr24, 1), second = Noise(20, 10, PixelFormat::Bgr24, 2);
  QImage image;
  ToQImage(first, image);
  // constBits does not detach, so asking for the address does not itself move the pixels.
  const uchar* pixels = image.constBits();
  ToQImage(second, image);
  EXPECT_EQ(image.constBits(), pixels);
  ExpectSamePicture(image, second);

  // A copy handed out keeps its picture.
  const QImage kept = image;
  // Here kept shares its data with image, so writing into that memory in place would change kept
  // too.
  ToQImage(first, image);
  ExpectSamePicture(kept, second);
  ExpectSamePicture(image, first);

  ToQImage(Noise(21, 10, PixelFormat::Bgr24, 3), image);
  EXPECT_EQ(image.width(), 21);
  ToQImage(Bitmap(), image);
  EXPECT_TRUE(image.isNull());
}

TEST(BitmapQImage, APictureFromQtKeepsItsColoursAndDropsItsAlpha) {
  QImage clear(3, 2, QImage::Format_ARGB32);
  // Alpha 0 is the hard case: a premultiplied format on the way would turn these colours to 0.
  clear.fill(qRgba(10, 200, 30, 0));
  const Bitmap fromClear = FromQImage(clear);
  ASSERT_EQ(fromClear.Width(), 3);
  EXPECT_EQ(fromClear.Row(1)[3 * 2], 30);
  EXPECT_EQ(fromClear.Row(1)[3 * 2 + 1], 200);
  EXPECT_EQ(fromClear.Row(1)[3 * 2 + 2], 10);
  const Bitmap grey = Noise(5, 4, PixelFormat::Gray8, 9);
  ExpectSamePicture(ToQImage(FromQImage(ToQImage(grey))), grey);
  EXPECT_TRUE(FromQImage(QImage()).Empty());
}

}  // namespace
}  // namespace quintaro
