/*
 * Checks cropping in place and into a copy, with rectangles whose right and bottom edges belong to
 * the result. CoordinatePicture lets a test read from a cropped pixel where it came from.
 */
#include <gtest/gtest.h>

#include "engine/geometry/crop.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

TEST(CropBitmap, FullSizeLeavesTheBitmapUnchanged) {
  const Bitmap source = test::RandomPicture(31, 17, PixelFormat::Bgr24, 1);
  Bitmap b = source;
  const std::uint8_t* pixels = b.Data();
  // Column 30 and row 16 are the last ones of a 31 x 17 picture, so this is the full size.
  CropBitmap(b, Rect{0, 0, 30, 16});
  EXPECT_TRUE(b == source);
  // The pixel address must stay the same, so a full-size crop may not reallocate.
  EXPECT_EQ(b.Data(), pixels);
}

TEST(CropBitmap, RectanglesIncludeBothEnds) {
  const Bitmap source = test::CoordinatePicture(40, 30);
  Bitmap b = source;
  CropBitmap(b, Rect{5, 7, 14, 9});  // columns 5..14, rows 7..9
  ASSERT_EQ(b.Width(), 10);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(test::SourceOf(b, 0, 0).x, 5);
  EXPECT_EQ(test::SourceOf(b, 0, 0).y, 7);
  EXPECT_EQ(test::SourceOf(b, 9, 2).x, 14);
  EXPECT_EQ(test::SourceOf(b, 9, 2).y, 9);

  const Bitmap copy = CropBitmapCopy(source, Rect{5, 7, 14, 9});
  EXPECT_TRUE(copy == b);
  EXPECT_TRUE(CropIEBitmapCopy(source, Rect{5, 7, 14, 9}) == b);
  EXPECT_TRUE(CropBitmapCopy(source, Rect{3, 3, 3, 3}).Width() == 1);

  // Past the edge: clipped; wholly outside: refused, the bitmap untouched.
  const Bitmap clipped = CropBitmapCopy(source, Rect{35, 25, 60, 60});
  // Columns 35 to 39 and rows 25 to 29 remain of the 40 x 30 source.
  EXPECT_EQ(clipped.Width(), 5);
  EXPECT_EQ(clipped.Height(), 5);
  Bitmap kept = source;
  EXPECT_THROW(CropBitmap(kept, Rect{50, 0, 60, 10}), ImageError);
  EXPECT_TRUE(kept == source);
}

}  // namespace
}  // namespace quintaro
