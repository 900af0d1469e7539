/*
 * Checks that a JPEG loaded for a small box is decoded at a reduced scale and still looks like the
 * full picture shrunk. The scale is a number of eighths, chosen from the picture and box sizes,
 * and the first test checks that choice alone. The others write files to a temporary folder and
 * compare LoadImageFileForBox with a full load, with a block average computed here, or with known
 * colours. Files of another format, and pictures smaller than the box, must come back whole.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "image_fixture_writers.h"
#include "image_test_support.h"
#include "platform/bitmap.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

using test::PatternBitmap;
using test::ReadBytes;
using test::WriteBytes;

class JpegReduced : public test::TempFolderTest {};

// The slow, obvious way: every output pixel the mean of the source block it covers.
Bitmap BlockAverage(const Bitmap& source, int width, int height) {
  Bitmap out(width, height, source.Format());
  const int channels = source.Channels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each block covers at least one source pixel, even if the output were larger than the
      // source. Integer division lets the edges drift when the sizes do not divide evenly: for
      // 1203 columns into 150, the last block starts at 1194, not at 149 * 8 = 1192.
      const int x0 = x * source.Width() / width, x1 = std::max(x0 + 1, (x + 1) * source.Width() / width);
      const int y0 = y * source.Height() / height, y1 = std::max(y0 + 1, (y + 1) * source.Height() / height);
      for (int c = 0; c < channels; ++c) {
        long sum = 0;
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx) sum += source.Row(sy)[sx * channels + c];
        const long count = long{x1 - x0} * (y1 - y0);
        // Adding half the count rounds to the nearest level instead of down.
        out.Row(y)[x * channels + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
      }
    }
  return out;
}

TEST(JpegReducedScale, SmallestScaleThatStillCoversTheFittedPicture) {
  struct Case {
    int width, height, box, scale;
  };
  for (const Case c : {Case{6000, 4000, 150, 1},  // 750 x 500 covers 150 x 100
                       Case{1000, 1000, 150, 2},  // 125 would be short of 150
                       Case{1200, 150, 150, 1},   // fitted 150 x 19: 150 x 19 at 1/8
                       Case{1199, 150, 150, 1},   // ceil(1199 / 8) is still 150
                       Case{100, 80, 150, 8},     // never enlarged: the whole picture
                       Case{1, 20000, 150, 1},    // fitted 1 x 150
                       Case{6000, 4000, 0, 8}}) {
    // The result is in eighths, and the reduced size is rounded up. For 1000 x 1000 one eighth
    // gives 125, which is too small, while two eighths give 250. A box of 0 asks for the full
    // size.
    EXPECT_EQ(JpegReducedScale(c.width, c.height, c.box, c.box), c.scale) << c.width << "x" << c.height;
  }
}

TEST_F(JpegReduced, ReducedDecodeIsTheBlockMeanOfTheFullPicture) {
  for (const PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    const Bitmap picture = PatternBitmap(1203, 797, format);
    SaveOptions options;
    options.jpegQuality = 95;
    SaveImageFile(picture, Path("big.jpg"), options);
    const Bitmap full = LoadImageFile(Path("big.jpg"));
    const Bitmap reduced = LoadImageFileForBox(Path("big.jpg"), 150, 150);
    // Fitted 150 x 99.4 -> 1/8: ceil(1203 / 8) x ceil(797 / 8).
    ASSERT_EQ(reduced.Width(), 151);
    ASSERT_EQ(reduced.Height(), 100);
    EXPECT_EQ(reduced.Format(), format);
    // The last column and row cover partial blocks; compare the whole blocks.
    const Bitmap reference = BlockAverage(full, 150, 99);
    Bitmap inner(150, 99, format);
    for (int y = 0; y < 99; ++y)
      std::copy_n(reduced.Row(y), 150 * reduced.Channels(), inner.Row(y));
    // Small differences are expected, as the block edges drift a little and the reduced decode
    // does not average the finished pixels.
    EXPECT_LT(test::MeanDifference(inner, reference), 2.0);
  }
}

TEST_F(JpegReduced, OtherFormatsLoadWholeAndBrokenFilesFail) {
  const Bitmap picture = PatternBitmap(400, 300);
  SaveImageFile(picture, Path("p.png"));
  EXPECT_TRUE(LoadImageFileForBox(Path("p.png"), 150, 150) == picture);
  SaveImageFile(picture, Path("small.jpg"));
  // 400 x 300 already fits the box, so the scale stays at eight eighths and the bytes must equal
  // those of a plain load.
  EXPECT_TRUE(LoadImageFileForBox(Path("small.jpg"), 1000, 1000) == LoadImageFile(Path("small.jpg")));
  std::vector<std::uint8_t> bytes = ReadBytes(Path("small.jpg"));
  // Half the file keeps the header but loses picture data, so the reduced decode has to report the
  // loss and not return a partly filled bitmap.
  bytes.resize(bytes.size() / 2);
  WriteBytes(Path("cut.jpg"), bytes);
  EXPECT_THROW(LoadImageFileForBox(Path("cut.jpg"), 150, 150), ImageError);
  EXPECT_THROW(LoadImageFileForBox(Path("missing.jpg"), 150, 150), ImageError);
}

TEST_F(JpegReduced, CmykIsConvertedAtTheReducedScaleToo) {
  // Only the first component is 0, and the result is expected to be cyan, so a sample of 0 stands
  // for full ink here.
  auto cyanInk = [](int, int, int c) { return c == 0 ? 0u : 255u; };
  test::WriteJpegFixture(Path("cmyk.jpg"), 160, 160, 4, false, 95, cyanInk);
  // 160 / 8 = 20, so one eighth fits the box exactly.
  const Bitmap b = LoadImageFileForBox(Path("cmyk.jpg"), 20, 20);
  ASSERT_EQ(b.Width(), 20);
  ASSERT_EQ(b.Height(), 20);
  // Pixels are stored blue first: byte 0 is blue and byte 2 is red. A few levels are allowed for
  // compression loss.
  EXPECT_NEAR(b.Row(10)[3 * 10], 255, 3);
  EXPECT_NEAR(b.Row(10)[3 * 10 + 2], 0, 3);
}

}  // namespace
}  // namespace quintaro
