/*
 * Exercises saving and loading bitmaps as JPEG, with files in a temporary folder made for each
 * test. Several saved files go through Decode, which uses libjpeg directly, so the writer is
 * judged apart from LoadJpegToBitmap. That loader has three outcomes here: true with a picture,
 * false with the target unchanged, or an exception for a missing or oversized file. Pixel checks
 * allow a small error, since JPEG is lossy.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <jpeglib.h>
#include <unistd.h>

#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/atomic_file.h"
#include "jpeg_test_files.h"
#include "platform/image_file.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

class JpegBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate folders; removing
    // the folder first clears what an earlier run may have left.
    dir_ = fs::temp_directory_path() /
           ("quintaro_jpeg_bitmap_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A smooth colour picture that a JPEG at quality 90 keeps within a few levels.
Bitmap Smooth(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      // The casts do not wrap at the sizes used: at 75 by 41 blue ends at 114, green at 100, and
      // red falls to 163.
      p[0] = static_cast<std::uint8_t>(40 + x);        // blue
      p[1] = static_cast<std::uint8_t>(60 + y);        // green
      p[2] = static_cast<std::uint8_t>(200 - x / 2);   // red
    }
  return b;
}

struct Decoded {
  // Both flags start as true, the value the baseline test rejects, so a Decoded that was never
  // filled in cannot pass there.
  bool progressive = true;
  bool multipleScans = true;
  int components = 0;
  int width = 0, height = 0;
  int firstLuminanceQuant = 0;
  int lumaSampling = 0;
  std::vector<std::uint8_t> bgr;
};

Decoded Decode(const fs::path& path) {
  // jpeg_mem_src keeps a pointer and does not copy, so this string has to live until decompression
  // ends.
  const std::string bytes = ReadWholeFile(path);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The standard error manager ends the process on a fatal error, so Decode suits only files
  // expected to be whole.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  Decoded d;
  d.progressive = cinfo.progressive_mode;
  d.components = cinfo.num_components;
  d.firstLuminanceQuant = cinfo.quant_tbl_ptrs[0]->quantval[0];
  // Both factors go into one number: 2 across and 2 down gives 22.
  d.lumaSampling = cinfo.comp_info[0].h_samp_factor * 10 + cinfo.comp_info[0].v_samp_factor;
  // Has to be set after the header is read and before decompression starts. The BGR order matches
  // Bitmap, so the bytes compare directly.
  cinfo.out_color_space = d.components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  d.multipleScans = jpeg_has_multiple_scans(&cinfo);
  d.width = cinfo.output_width;
  d.height = cinfo.output_height;
  d.bgr.resize(static_cast<std::size_t>(d.width) * d.height * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    // jpeg_read_scanlines moves output_scanline on, so the row address is worked out again each
    // time; rows are packed without padding.
    JSAMPROW row = d.bgr.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.width *
                                      cinfo.output_components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return d;
}

TEST_F(JpegBitmapTest, WritesABaselineSingleScanFileAtQuality90) {
  // Neither side is a multiple of 16, the block size of 4:2:0, so the right and bottom edges hold
  // partly filled blocks.
  const Bitmap b = Smooth(75, 41);
  const fs::path file = dir_ / "ro_picture.jpg";
  SaveBitmapAsJpeg(b, file);
  const Decoded d = Decode(file);
  EXPECT_FALSE(d.progressive);
  EXPECT_FALSE(d.multipleScans);
  EXPECT_EQ(d.components, 3);
  EXPECT_EQ(d.lumaSampling, 22);  // 4:2:0
  // Quality 90 scales the standard luminance table by 20 %: 16 becomes 3.
  EXPECT_EQ(d.firstLuminanceQuant, 3);
  ASSERT_EQ(d.width, 75);
  ASSERT_EQ(d.height, 41);
  double error = 0;
  for (std::size_t i = 0; i < d.bgr.size(); ++i) error += std::abs(d.bgr[i] - b.Data()[i]);
  EXPECT_LT(error / d.bgr.size(), 2.0);
}

TEST_F(JpegBitmapTest, GreyBitmapsGiveOneComponent) {
  Bitmap g(20, 10, PixelFormat::Gray8);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) g.Row(y)[x] = static_cast<std::uint8_t>(10 * x);
  SaveBitmapAsJpeg(g, dir_ / "grey.jpg");
  const Decoded d = Decode(dir_ / "grey.jpg");
  EXPECT_EQ(d.components, 1);
  // A grey picture has one byte per pixel, so index 19 is the last pixel of the first row: 10 * 19
  // = 190.
  EXPECT_NEAR(d.bgr[19], 190, 3);
  // The built-in decoder reads it back as colour with equal channels.
  Bitmap back;
  ASSERT_TRUE(LoadJpegToBitmap(back, dir_ / "grey.jpg"));
  ASSERT_EQ(back.Format(), PixelFormat::Bgr24);
  const std::uint8_t* p = back.Row(0) + 3 * 19;
  EXPECT_NEAR(p[0], 190, 3);
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], p[0]);
}

TEST_F(JpegBitmapTest, FailuresLeaveTheOldFile) {
  const fs::path file = dir_ / "last.jpg";
  WriteFileAtomically(file, std::string_view("old picture"));
  EXPECT_THROW(SaveBitmapAsJpeg(Bitmap(), file), ImageError);
  EXPECT_EQ(ReadWholeFile(file), "old picture");
  EXPECT_ANY_THROW(SaveBitmapAsJpeg(Smooth(8, 8), dir_ / "missing" / "x.jpg"));
  // The failed save must not create the missing folder either.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  SaveBitmapAsJpeg(Smooth(8, 8), file);
  EXPECT_EQ(Decode(file).width, 8);
  // Only the file itself is left: no temporary files beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(JpegBitmapTest, LoadSaysWhetherItProducedAPicture) {
  const Bitmap saved = Smooth(64, 48);
  SaveBitmapAsJpeg(saved, dir_ / "ro_a.jpg");
  Bitmap target;
  ASSERT_TRUE(LoadJpegToBitmap(target, dir_ / "ro_a.jpg"));
  ASSERT_EQ(target.Width(), 64);
  ASSERT_EQ(target.Height(), 48);
  ASSERT_EQ(target.Format(), PixelFormat::Bgr24);
  double error = 0;
  for (std::size_t i = 0; i < target.SizeBytes(); ++i) error += std::abs(target.Data()[i] - saved.Data()[i]);
  EXPECT_LT(error / target.SizeBytes(), 2.0);

  // Not a JPEG, or a JPEG cut short: no picture, the target keeps what it had.
  const Bitmap before = test::RandomPicture(5, 4, PixelFormat::Bgr24, 3);
  SaveImageFile(before, dir_ / "picture.png");
  std::string cut = ReadWholeFile(dir_ / "ro_a.jpg");
  cut.resize(cut.size() / 3);
  WriteFileAtomically(dir_ / "cut.jpg", cut);
  WriteFileAtomically(dir_ / "text.jpg", std::string_view("not a picture"));
  WriteFileAtomically(dir_ / "empty.jpg", std::string_view(""));
  // The built-in decoder reads baseline files only.
  jpegtest::JpegOptions progressive;
  progressive.progressive = true;
  const jpegtest::Bytes file = jpegtest::EncodeJpeg(Smooth(32, 16), progressive);
  WriteFileAtomically(dir_ / "progressive.jpg",
                      std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  for (const char* name : {"progressive.jpg", "picture.png", "cut.jpg", "text.jpg", "empty.jpg"}) {
    // A fresh copy for each name, so a target changed by one file cannot make the next one fail
    // too.
    Bitmap kept = before;
    EXPECT_FALSE(LoadJpegToBitmap(kept, dir_ / name)) << name;
    EXPECT_TRUE(kept == before) << name;
  }
  // A missing file is an error of its own, not "no picture".
  Bitmap kept = before;
  EXPECT_ANY_THROW(LoadJpegToBitmap(kept, dir_ / "missing.jpg"));
  EXPECT_TRUE(kept == before);
  // So is a file past the largest picture file, refused unread (a sparse file).
  fs::copy_file(dir_ / "ro_a.jpg", dir_ / "huge.jpg");
  // The front of the file is still a JPEG that loads, so its size, one byte over the limit, has to
  // be the reason for the refusal.
  fs::resize_file(dir_ / "huge.jpg", kMaxPictureFileBytes + 1);
  EXPECT_THROW(LoadJpegToBitmap(kept, dir_ / "huge.jpg"), FileTooLarge);
  EXPECT_TRUE(kept == before);
}

}  // namespace
}  // namespace quintaro
