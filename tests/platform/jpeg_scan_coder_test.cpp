// The scan coded in stripes is the very scan libjpeg's coder writes for the same blocks, so
// a striped file is not merely equal after a fallback to libjpeg's own coder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image_test_support.h"
#include "platform/bitmap.h"
#include "platform/codecs/jpeg_blocks.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/jpeg_scan_coder.h"

namespace quintaro {
namespace {

class JpegScanCoder : public test::TempFolderTest {};

// Noise from flat to wild, so both small and the largest coefficient values occur.
Bitmap Noisy(int width, int height, int spread, std::uint32_t seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-spread, spread);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width * 3; ++x)
      p[x] = static_cast<std::uint8_t>(std::clamp(((x / 3 + y) % 64 < 32 ? 40 : 215) + noise(rng), 0, 255));
  }
  return b;
}

// The entropy-coded bytes of a baseline file: after the start-of-scan segment, before the end marker.
std::vector<std::uint8_t> ScanOf(const std::vector<std::uint8_t>& file) {
  for (std::size_t i = 2; i + 4 < file.size();) {
    if (file[i] != 0xFF) return {};
    const std::size_t length = (std::size_t{file[i + 2]} << 8) | file[i + 3];
    if (file[i + 1] == 0xDA)
      return std::vector<std::uint8_t>(file.begin() + static_cast<long>(i + 2 + length), file.end() - 2);
    i += 2 + length;
  }
  return {};
}

TEST_F(JpegScanCoder, StripedScanIsLibjpegsScan) {
  struct Case {
    int width, height, spread, quality, stripes;
    bool restarts = false;  // a restart marker before every MCU row
  };
  const Case cases[] = {
      {1, 1, 0, 90, 1},        // a single MCU
      {37, 45, 30, 90, 3},     // partial MCUs at the right and the bottom
      {200, 96, 127, 100, 6},  // coefficients as large as baseline allows, one MCU row each
      {128, 80, 0, 1, 4},      // flat blocks: end-of-block codes only, DC runs on
      {321, 170, 60, 75, 11},  // stripes of unequal MCU rows
      {1, 1, 0, 90, 1, true},  // restarts: none in a single row
      {37, 45, 30, 90, 3, true},      // a marker at each stripe's start, padding before each
      {200, 96, 127, 100, 6, true},   // every row a stripe
      {128, 80, 0, 1, 4, true},       // flat blocks: the DC values start again at each row
      {321, 170, 60, 75, 11, true},   // stripes of unequal rows, markers inside them
      {64, 160, 127, 95, 1, true},    // ten rows in one stripe: the marker numbers wrap at eight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" + std::to_string(c.quality) +
                 " in " + std::to_string(c.stripes) + (c.restarts ? " with restarts" : ""));
    const Bitmap picture = Noisy(c.width, c.height, c.spread, static_cast<std::uint32_t>(c.width + c.height));
    const auto path = Path("whole.jpg");
    EncodeJpeg(picture, path, c.quality, {}, path, 1, c.restarts);
    const std::vector<std::uint8_t> expected = ScanOf(test::ReadBytes(path));
    ASSERT_FALSE(expected.empty());

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.image_width = static_cast<JDIMENSION>(c.width);
    cinfo.image_height = static_cast<JDIMENSION>(c.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    SetColourJpegSettings(cinfo, c.quality, true);
    cinfo.restart_in_rows = c.restarts ? 1 : 0;
    std::vector<std::vector<JCOEF>> storage(3);
    std::vector<std::vector<JBLOCKROW>> rows(3);
    JBLOCKARRAY blocks[3];
    for (int k = 0; k < 3; ++k) {
      const int h = cinfo.comp_info[k].h_samp_factor, v = cinfo.comp_info[k].v_samp_factor;
      const int across = JpegMcusAcross(c.width) * h, down = JpegMcusDown(c.height) * v;
      storage[k].resize(static_cast<std::size_t>(across) * down * DCTSIZE2);
      for (int r = 0; r < down; ++r)
        rows[k].push_back(reinterpret_cast<JBLOCKROW>(&storage[k][static_cast<std::size_t>(r) * across * DCTSIZE2]));
      blocks[k] = rows[k].data();
    }
    std::string error;
    ASSERT_TRUE(MakeJpegBlocksInStripes(BgrRows{picture.Data(), picture.Stride(), c.width, c.height}, c.quality,
                                        blocks, c.stripes, error))
        << error;
    JpegScan scan;
    EXPECT_TRUE(CodeJpegScanInStripes(cinfo, blocks, c.stripes, scan));
    std::vector<std::uint8_t> joined;
    JoinJpegScan(
        scan,
        [](void* into, const std::uint8_t* bytes, std::size_t size) {
          auto* v = static_cast<std::vector<std::uint8_t>*>(into);
          v->insert(v->end(), bytes, bytes + size);
        },
        &joined);
    EXPECT_TRUE(joined == expected);
    // A value baseline coding cannot code is left to libjpeg, which reports it.
    blocks[0][0][0][1] = 2047;
    EXPECT_FALSE(CodeJpegScanInStripes(cinfo, blocks, c.stripes, scan));
    jpeg_destroy_compress(&cinfo);
  }
}

}  // namespace
}  // namespace quintaro
