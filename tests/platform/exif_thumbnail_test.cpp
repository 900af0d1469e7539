// Film-roll thumbnails of JPEGs taken from the thumbnail in their Exif block, and the
// decode of the picture itself when that one cannot stand in for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_fixture_writers.h"
#include "image_test_support.h"
#include "platform/bitmap.h"
#include "platform/codecs/byte_source.h"
#include "platform/codecs/exif_thumbnail.h"
#include "platform/image_file.h"
#include "tiff_blob.h"

namespace quintaro {
namespace {

using namespace quintaro::test;

constexpr int kBox = 150;

// Blue picture, red thumbnail: the colour of the result tells where it came from.
constexpr unsigned kBlue[3] = {30, 40, 200};
constexpr unsigned kRed[3] = {210, 30, 20};

class ExifThumbnail : public TempFolderTest {
 protected:
  // A JPEG of `width` x `height` in `colour`, with `bar` rows of black at top and bottom.
  std::vector<std::uint8_t> JpegBytes(const std::string& leaf, int width, int height, const unsigned* colour,
                                      int bar = 0) {
    WriteJpegFixture(Path(leaf), width, height, 3, false, 90, [=](int, int y, int c) {
      return y < bar || y >= height - bar ? 0u : colour[c];
    });
    return ReadBytes(Path(leaf));
  }

  // An Exif block: IFD0 with the orientation, IFD1 pointing at `thumbnail`.
  static std::vector<std::uint8_t> ExifWith(const std::vector<std::uint8_t>& thumbnail, int orientation,
                                            bool little = true) {
    TiffBlob t(little);
    t.directories = {{TiffBlob::Short(0x0112, static_cast<std::uint32_t>(orientation))},
                     {TiffBlob::Short(0x0103, 6), TiffBlob::Long(0x0201, 0),
                      TiffBlob::Long(0x0202, static_cast<std::uint32_t>(thumbnail.size()))}};
    t.directories[1][1].thumbnail = true;
    t.nextAfterFirst = 1;
    t.thumbnail.assign(thumbnail.begin(), thumbnail.end());
    std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<std::uint8_t> body = t.Build();
    payload.insert(payload.end(), body.begin(), body.end());
    return payload;
  }

  fs::path PictureWith(const std::string& leaf, int width, int height, const std::vector<std::uint8_t>& exif) {
    WriteJpegFixture(Path(leaf), width, height, 3, false, 90, [](int, int, int c) { return kBlue[c]; }, false,
                     {{0xE1, exif}});
    return Path(leaf);
  }
};

bool Near(const Bitmap& b, int x, int y, const unsigned* rgb) {
  const std::uint8_t* p = b.Row(y) + 3 * x;  // Bgr24
  return std::abs(p[2] - static_cast<int>(rgb[0])) < 12 && std::abs(p[1] - static_cast<int>(rgb[1])) < 12 &&
         std::abs(p[0] - static_cast<int>(rgb[2])) < 12;
}

TEST_F(ExifThumbnail, FittingThumbnailStandsInForThePicture) {
  struct Case {
    const char* what;
    int width, height, orientation;  // the picture as stored
    int thumbWidth, thumbHeight, bar;
    bool little;
    int wantWidth, wantHeight;
  };
  const Case cases[] = {
      {"same proportions", 600, 400, 1, 160, 107, 0, true, 160, 107},
      {"big-endian block", 600, 400, 1, 160, 107, 0, false, 160, 107},
      {"stored turned: thumbnail stored alike", 600, 400, 6, 160, 107, 0, true, 160, 107},
      {"portrait", 400, 600, 1, 107, 160, 0, true, 107, 160},
      // A large preview is decoded reduced like the picture: 3/8 still covers 150 x 100.
      {"large preview", 1200, 800, 1, 480, 320, 0, true, 180, 120},
      // A 4:3 camera thumbnail of a 3:2 picture, bars above and below: the bars go.
      {"letterboxed", 3000, 2000, 1, 160, 120, 6, true, 160, 107},
      // A picture smaller than the box needs a thumbnail as large as itself.
      {"small picture", 120, 80, 1, 120, 80, 0, true, 120, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto thumb = JpegBytes("thumb.jpg", c.thumbWidth, c.thumbHeight, kRed, c.bar);
    const fs::path file = PictureWith("p.jpg", c.width, c.height, ExifWith(thumb, c.orientation, c.little));
    const Bitmap b = LoadImageFileForBox(file, kBox, kBox);
    ASSERT_EQ(b.Width(), c.wantWidth);
    ASSERT_EQ(b.Height(), c.wantHeight);
    for (const int y : {2, b.Height() / 2, b.Height() - 3}) EXPECT_TRUE(Near(b, b.Width() / 2, y, kRed)) << "row " << y;
  }
}

TEST_F(ExifThumbnail, UnfitThumbnailFallsBackToTheReducedDecode) {
  const auto good = JpegBytes("good.jpg", 240, 160, kRed);
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3));
  std::vector<std::uint8_t> garbage(3000, 't');
  struct Case {
    const char* what;
    std::vector<std::uint8_t> exif;
  };
  std::vector<std::uint8_t> outside = ExifWith(good, 1);
  // The thumbnail's length reaches past the block.
  outside.resize(outside.size() - 100);
  const Case cases[] = {
      {"too small", ExifWith(JpegBytes("small.jpg", 120, 80, kRed), 1)},
      {"cut short", ExifWith(cut, 1)},
      {"not a JPEG", ExifWith(garbage, 1)},
      {"bytes outside the block", outside},
      {"turned otherwise than the picture", ExifWith(JpegBytes("upright.jpg", 160, 240, kRed), 6)},
      {"proportions too far off", ExifWith(JpegBytes("square.jpg", 200, 200, kRed), 1)},
      {"no thumbnail", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = PictureWith("p.jpg", 600, 400, c.exif);
    const Bitmap b = LoadImageFileForBox(file, kBox, kBox);
    // 600 x 400 at 2/8: the smallest DCT scale that still covers 150 x 100.
    ASSERT_EQ(b.Width(), 150);
    ASSERT_EQ(b.Height(), 100);
    EXPECT_TRUE(Near(b, 75, 50, kBlue));
  }
}

TEST_F(ExifThumbnail, BytesAreFoundOnlyInsideTheBlock) {
  const auto thumb = JpegBytes("thumb.jpg", 160, 120, kRed);
  const fs::path file = PictureWith("p.jpg", 600, 400, ExifWith(thumb, 1, false));
  EXPECT_EQ(ExifThumbnailBytes(FileSource(file)), thumb);
  const auto plain = ReadBytes(CopyTestPicture("chelsea.jpg"));
  EXPECT_TRUE(ExifThumbnailBytes(MemorySource(plain)).empty());
  EXPECT_FALSE(ExifThumbnailForBox(MemorySource(plain), kBox, kBox, "chelsea.jpg").has_value());
}

}  // namespace
}  // namespace quintaro
