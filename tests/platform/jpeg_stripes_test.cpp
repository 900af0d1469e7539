// A colour JPEG whose blocks are made over stripes in parallel has the bytes of one made in
// one go, whatever the size, the stripe count, the quality and the markers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image_test_support.h"
#include "platform/bitmap.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

using test::ReadBytes;

class JpegStripes : public test::TempFolderTest {};

// Smooth shapes with noise, so every block has detail in its high frequencies too.
Bitmap Textured(int width, int height, std::uint32_t seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-40, 40);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = 128 + static_cast<int>(90 * std::sin(x * (0.05 + 0.02 * c)) * std::cos(y * 0.04)) +
                      noise(rng);
        *p++ = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
  }
  return b;
}

TEST_F(JpegStripes, SameBytesAsOneGo) {
  struct Case {
    int width, height, stripes, quality;
    bool exif;
  };
  const Case cases[] = {
      {1, 1, 2, 90, false},      // fewer MCU rows than stripes
      {17, 9, 3, 90, false},     // partial MCUs at the right and the bottom
      {33, 31, 2, 75, true},     // an Exif block instead of the JFIF header
      {640, 480, 7, 90, false},  // stripes of unequal MCU rows
      {1001, 67, 4, 100, false}, // odd width, last stripe a partial MCU row
      {64, 160, 10, 1, false},   // one MCU row per stripe, the coarsest tables
      {250, 333, 64, 95, true},  // more stripes than MCU rows
  };
  std::vector<JpegMarker> exif(1);
  exif[0].code = 0xE1;
  const std::string exifHeader("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
  exif[0].payload.assign(exifHeader.begin(), exifHeader.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                 std::to_string(c.stripes) + " at " + std::to_string(c.quality));
    const Bitmap picture = Textured(c.width, c.height, static_cast<std::uint32_t>(c.width * 7 + c.height));
    const std::vector<JpegMarker> markers = c.exif ? exif : std::vector<JpegMarker>{};
    const auto whole = Path("whole.jpg"), striped = Path("striped.jpg");
    EncodeJpeg(picture, whole, c.quality, markers, whole, 1);
    EncodeJpeg(picture, striped, c.quality, markers, striped, c.stripes);
    const auto expected = ReadBytes(whole);
    ASSERT_GT(expected.size(), 100u);
    EXPECT_TRUE(ReadBytes(striped) == expected);
    // And the file is a picture of that size.
    const Bitmap back = LoadImageFile(striped);
    EXPECT_EQ(back.Width(), c.width);
    EXPECT_EQ(back.Height(), c.height);
  }
}

// A picture large enough to be striped by itself (about 1.2 MP) written through the usual path.
TEST_F(JpegStripes, LargePictureThroughSaveIsUnchanged) {
  const Bitmap picture = Textured(1280, 960, 5);
  const auto whole = Path("whole.jpg"), saved = Path("saved.jpg");
  EncodeJpeg(picture, whole, 90, {}, whole, 1);
  EncodeJpeg(picture, saved, 90, {}, saved);
  EXPECT_TRUE(ReadBytes(saved) == ReadBytes(whole));
}

// A picture let go of while it is written gives its rows back as they are used up: a row
// given back too early reads as zero and would change the file. Large enough (9 MB) for its
// own mapping, in stripes of a few MCU rows, with the stripe count asked for and chosen.
TEST_F(JpegStripes, PictureLetGoOfWhileWrittenHasTheSameBytes) {
  const Bitmap picture = Textured(2000, 1500, 9);
  const auto whole = Path("whole.jpg"), striped = Path("striped.jpg"), saved = Path("saved.jpg");
  EncodeJpeg(picture, whole, 90, {}, whole, 1);
  const auto expected = ReadBytes(whole);
  for (const int stripes : {0, 3, 94}) {
    SCOPED_TRACE(stripes);
    Bitmap copy = picture;
    EncodeJpegLettingGo(std::move(copy), striped, 90, {}, striped, stripes);
    EXPECT_TRUE(copy.Empty());
    EXPECT_TRUE(ReadBytes(striped) == expected);
  }
  Bitmap copy = picture;
  SaveImageFile(std::move(copy), saved, SaveOptions{});
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(ReadBytes(saved) == expected);
}

}  // namespace
}  // namespace quintaro
