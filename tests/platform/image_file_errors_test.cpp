// Bad input and failed saves: every broken file gives an ImageError naming the file, never
// a crash or a half-decoded picture; a failed save leaves the old file as it was.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <ImfHeader.h>
#include <ImfIntAttribute.h>
#include <ImfPreviewImage.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string_view>

#include "image_fixture_writers.h"
#include "image_test_support.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

using namespace quintaro::test;

class ImageFileErrorsTest : public TempFolderTest {};

// Loading `file` must fail with an ImageError whose message names the file.
void ExpectLoadFails(const fs::path& file, const std::string& why = "") {
  try {
    LoadImageFile(file);
    ADD_FAILURE() << file << " loaded although it is " << why;
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST_F(ImageFileErrorsTest, EmptyCutAndUnknownFilesOfEveryFormatAreRefused) {
  for (const auto& [file, format] : WriteOneOfEachFormat(folder_)) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    const std::string leaf = file.filename().string();
    WriteBytes(Path("empty_" + leaf), {});
    ExpectLoadFails(Path("empty_" + leaf), "empty");
    EXPECT_THROW(ReadPictureSize(Path("empty_" + leaf)), ImageError);
    for (const std::size_t keep : {std::size_t{1}, std::size_t{9}, bytes.size() * 2 / 5, bytes.size() * 3 / 5}) {
      const fs::path cut = Path("cut" + std::to_string(keep) + "_" + leaf);
      WriteBytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + keep));
      ExpectLoadFails(cut, "cut to " + std::to_string(keep) + " bytes");
    }
    std::vector<std::uint8_t> wrongMagic = bytes;
    wrongMagic[0] ^= 0xFF;
    WriteBytes(Path("magic_" + leaf), wrongMagic);
    ExpectLoadFails(Path("magic_" + leaf), "of no known format");
    EXPECT_THROW(ReadPictureSize(Path("magic_" + leaf)), ImageError);
  }
  ExpectLoadFails(Path("missing.jpg"), "missing");
  EXPECT_THROW(ReadPictureSize(Path("missing.jpg")), ImageError);
  fs::create_directory(Path("folder.png"));
  ExpectLoadFails(Path("folder.png"), "a folder");
}

// A real photograph cut short: no grey-filled picture comes back as good.
TEST_F(ImageFileErrorsTest, CutPhotographIsRefused) {
  const fs::path photo = CopyTestPicture("bricks.jpg");
  std::vector<std::uint8_t> bytes = ReadBytes(photo);
  bytes.resize(bytes.size() - 2000);
  WriteBytes(Path("cut.jpg"), bytes);
  ExpectLoadFails(Path("cut.jpg"), "cut short");
  const fs::path png = CopyTestPicture("coffee.png");
  bytes = ReadBytes(png);
  bytes.resize(bytes.size() / 2);
  WriteBytes(Path("cut.png"), bytes);
  ExpectLoadFails(Path("cut.png"), "cut short");
}

// Random damage anywhere in a file: either a picture or an ImageError, nothing else.
TEST_F(ImageFileErrorsTest, DamagedFilesNeverCrash) {
  std::mt19937 random(20240611);
  for (const auto& [file, format] : WriteOneOfEachFormat(folder_)) {
    const std::vector<std::uint8_t> original = ReadBytes(file);
    const fs::path damaged = Path("damaged_" + file.filename().string());
    for (int round = 0; round < 150; ++round) {
      std::vector<std::uint8_t> bytes = original;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < changes; ++i) {
        // Mostly the headers, where sizes and offsets live.
        const std::size_t span = random() % 2 ? std::min<std::size_t>(bytes.size(), 200) : bytes.size();
        bytes[random() % span] = static_cast<std::uint8_t>(random());
      }
      if (round % 5 == 0) bytes.resize(1 + random() % bytes.size());
      WriteBytes(damaged, bytes);
      try {
        const Bitmap b = LoadImageFile(damaged);
        EXPECT_FALSE(b.Empty());
      } catch (const ImageError&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << file << " round " << round << ": " << e.what();
      }
      try {
        ReadPictureSize(damaged);
      } catch (const ImageError&) {
      }
    }
  }
}

// Files of the fuzzing campaign, each once taken for a good picture, or for gigabytes of
// memory before it failed. The fuzz replay runs them under the sanitizers with a memory
// cap; here each must give the answer named.
TEST_F(ImageFileErrorsTest, FilesThatFooledTheLoaderAreRefused) {
  const fs::path folder = fs::path(QUINTARO_FUZZ_DIR) / "regressions" / "image_loader";
  struct Case {
    const char* file;
    const char* refusal;  // part of the message; nullptr: the picture loads
  };
  const Case cases[] = {
      // Lines shorter than the data window: pixels the file never gave.
      {"exr_rle_wider_window_uninit_pixels.exr", "shorter than the picture"},
      {"exr_zip_wider_window_uninit_pixels.exr", "shorter than the picture"},
      {"exr_16M_wide_band_8GB.exr", ""},
      {"exr_far_data_window.exr", nullptr},
      // An unknown attribute of 1.6 GB declared in a file of 363 bytes.
      {"exr_opaque_attribute_1.6GB.exr", "damaged OpenEXR header"},
      // A channel list that runs on past its declared size: the library reads on from where
      // the list really ends, into an unknown attribute of gigabytes.
      {"exr_channel_list_past_its_size.exr", "damaged OpenEXR header"},
      // Three lines of 20 million pixels: within the pixel cap, but the decompressor would
      // hold 32 such lines at once. The header names its compression twice, and that alone
      // refuses it now.
      {"exr_three_lines_of_20M_pixels_1.3GB.exr", "damaged OpenEXR header"},
      // The same without a compression attribute, which the library takes for ZIP, 16 lines
      // a block.
      {"exr_without_compression_attribute_2.1GB.exr", "too large to read"},
      // 16M x 16 pixels in 565 bytes: one channel the reader does not read, or red, with one
      // sample a line. Read, they were a black picture of 4 GB in linear floats.
      {"exr_other_channel_one_sample_a_line_4GB.exr", "no R, G, B, Y or A channel"},
      {"exr_red_one_sample_a_line_4GB.exr", "channel R has fewer samples than the picture has pixels"},
      // A full picture of a channel named X only: it read as black.
      {"exr_only_other_channels.exr", "no R, G, B, Y or A channel"},
      // A header naming its data window twice, 654 million pixels wide and then 7: the
      // block reader took the first and asked for 26 GB.
      {"exr_two_data_windows_26GB.exr", "damaged OpenEXR header"},
      {"tiff_tile32k_3GB.tif", "far larger than the picture"},
      {"tiff_1024samples_2GB.tif", "far larger than the picture"},
      // One byte of a photograph changed. The Huffman codes fall back into step within one
      // row of blocks and libjpeg has nothing to warn about: a picture that differs from
      // the photograph in 189 bytes, indistinguishable from a real one.
      {"jpeg_bitflip_accepted.jpg", nullptr},
      // A frame header of 22585 x 20691 in a header cut short.
      {"picsize_jpeg_broken_header_oversize.jpg", ""},
  };
  for (const Case& c : cases) {
    const fs::path file = folder / c.file;
    ASSERT_TRUE(fs::exists(file)) << file;
    try {
      const Bitmap picture = LoadImageFile(file);
      EXPECT_EQ(c.refusal, nullptr) << c.file << " loaded";
      EXPECT_EQ(ReadPictureSize(file), (PictureSize{picture.Width(), picture.Height()})) << c.file;
    } catch (const ImageError& e) {
      ASSERT_NE(c.refusal, nullptr) << c.file << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadPictureSize(folder / "picsize_jpeg_broken_header_oversize.jpg"), ImageError);
}

// A JPEG with damaged data after its last row is refused like one damaged anywhere else;
// a header detail libjpeg only warns about (an unknown JFIF version) is no damage.
TEST_F(ImageFileErrorsTest, JpegWarningsRefuseThePictureAtAnyRow) {
  SaveImageFile(PatternBitmap(40, 30), Path("good.jpg"));
  const std::vector<std::uint8_t> good = ReadBytes(Path("good.jpg"));
  ASSERT_GE(good.size(), 4u);
  ASSERT_EQ(good[good.size() - 2], 0xFF);
  ASSERT_EQ(good[good.size() - 1], 0xD9);
  std::vector<std::uint8_t> junk = good;
  junk.insert(junk.end() - 2, 100, 0x12);  // stray bytes after the scan, before the end marker
  WriteBytes(Path("junk.jpg"), junk);
  ExpectLoadFails(Path("junk.jpg"), "damaged after its last row");

  std::vector<std::uint8_t> version = good;
  const std::size_t jfif = 2 + 4;  // the APP0 payload after its marker and length
  ASSERT_EQ(std::string(version.begin() + jfif, version.begin() + jfif + 4), "JFIF");
  version[jfif + 5] = 7;  // JFIF 7.x
  WriteBytes(Path("version.jpg"), version);
  EXPECT_EQ(LoadImageFile(Path("version.jpg")), LoadImageFile(Path("good.jpg")));
}

// Headers that ask for more than kMaxPixels are refused before any pixel memory is taken.
TEST_F(ImageFileErrorsTest, HugePicturesAreRefusedFromTheirHeaders) {
  // The header-only size refuses them as well.
  auto expectTooLarge = [](const fs::path& file) {
    try {
      LoadImageFile(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadPictureSize(file), ImageError) << file;
  };
  const auto files = WriteOneOfEachFormat(folder_);
  auto bytesOf = [&](const char* leaf) { return ReadBytes(folder_ / leaf); };
  auto put32be = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // PNG: IHDR of 20000 x 20000 with a right checksum.
  std::vector<std::uint8_t> png = bytesOf("one.png");
  put32be(png, 16, 20000), put32be(png, 20, 20000);
  put32be(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  WriteBytes(Path("huge.png"), png);
  expectTooLarge(Path("huge.png"));
  // JPEG: the frame header.
  std::vector<std::uint8_t> jpeg = bytesOf("one.jpg");
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0xFD, jpeg[i + 6] = 0xE8, jpeg[i + 7] = 0xFD, jpeg[i + 8] = 0xE8;  // 65000 x 65000
      break;
    }
  WriteBytes(Path("huge.jpg"), jpeg);
  expectTooLarge(Path("huge.jpg"));
  // BMP, PNM, GIF, J2K: plain header fields.
  std::vector<std::uint8_t> bmp = bytesOf("one.bmp");
  bmp[18] = 0x20, bmp[19] = 0x4E, bmp[22] = 0x20, bmp[23] = 0x4E;  // 20000 x 20000
  WriteBytes(Path("huge.bmp"), bmp);
  expectTooLarge(Path("huge.bmp"));
  WriteBytes(Path("huge.ppm"), {'P', '6', '\n', '3', '0', '0', '0', '0', ' ', '3', '0', '0', '0', '0', '\n', '2', '5', '5', '\n', 0});
  expectTooLarge(Path("huge.ppm"));
  std::vector<std::uint8_t> gif = bytesOf("one.gif");
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // logical screen 65535 x 65535
  WriteBytes(Path("huge.gif"), gif);
  expectTooLarge(Path("huge.gif"));
  std::vector<std::uint8_t> j2k = bytesOf("one.j2k");
  for (std::size_t at : {8, 12, 24, 28}) put32be(j2k, at, 20000);  // picture and tile size
  WriteBytes(Path("huge.j2k"), j2k);
  expectTooLarge(Path("huge.j2k"));
  // TIFF and OpenEXR: headers written by their libraries without any pixels.
  TIFF* tif = TIFFOpen(Path("huge.tif").c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20000);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20000);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20000);
  TIFFWriteCheck(tif, 0, "test");
  TIFFWriteDirectory(tif);
  TIFFClose(tif);
  expectTooLarge(Path("huge.tif"));
  {
    Imf::RgbaOutputFile exr(Path("huge.exr").c_str(), Imf::Header(20000, 20000), Imf::WRITE_RGB);
  }
  expectTooLarge(Path("huge.exr"));

  // A file past the largest picture file is refused before it is read, whatever its header
  // says (a sparse file: nothing is written).
  WriteBytes(Path("huge-file.jpg"), bytesOf("one.jpg"));
  fs::resize_file(Path("huge-file.jpg"), kMaxPictureFileBytes + 1);
  for (const auto& load : std::vector<std::function<void()>>{
           [&] { LoadImageFile(Path("huge-file.jpg")); },
           [&] { LoadImageFileForBox(Path("huge-file.jpg"), 100, 100); },
           [&] { ReadPictureSize(Path("huge-file.jpg")); }}) {
    try {
      load();
      ADD_FAILURE() << "a file past the limit was read";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
  }
}

// ---------------------------------------------------------------- failed saves

int FilesIn(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// Where the offset table of a file of `blocks` blocks starts (0: not found): its first
// offset points right past it.
std::size_t TableStart(const std::vector<std::uint8_t>& file, std::size_t blocks) {
  for (std::size_t i = 8; i + 8 <= file.size(); ++i) {
    std::uint64_t first = 0;
    for (int k = 7; k >= 0; --k) first = first << 8 | file[i + k];
    if (first == i + 8 * blocks) return i;
  }
  return 0;
}

// OpenEXR's reader allocates what its header names before reading it: every such number
// is held against the bytes the file has, so a small file never costs gigabytes.
TEST_F(ImageFileErrorsTest, OpenExrHeadersThatClaimMoreThanTheFileHoldsAreRefused) {
  {
    Imf::Header header(40, 30);
    header.setPreviewImage(Imf::PreviewImage(4, 3));
    std::vector<Imf::Rgba> pixels(40 * 30, Imf::Rgba(0.5f, 0.25f, 0.125f, 1.0f));
    Imf::RgbaOutputFile out(Path("good.exr").c_str(), header, Imf::WRITE_RGB);
    out.setFrameBuffer(pixels.data(), 1, 40);
    out.writePixels(30);
  }
  const std::vector<std::uint8_t> good = ReadBytes(Path("good.exr"));
  const auto at = [&](std::string_view text) {
    const auto found = std::search(good.begin(), good.end(), text.begin(), text.end());
    EXPECT_NE(found, good.end()) << text;
    return static_cast<std::size_t>(found - good.begin()) + text.size();
  };
  const auto put32 = [](std::vector<std::uint8_t>& b, std::size_t i, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  // The offset table follows the header: two blocks of 16 lines, the first right after it.
  const std::size_t tableAt = TableStart(good, 2);
  ASSERT_NE(tableAt, 0u);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* refusal;
  };
  const Case cases[] = {
      {"an attribute longer than the file", [&](auto& b) { put32(b, at(std::string_view("channels\0chlist\0", 16)), 0x7FFFFFFF); },
       "damaged OpenEXR header"},
      {"a preview of 60000 x 60000", [&](auto& b) {
         const std::size_t value = at(std::string_view("preview\0preview\0", 16)) + 4;
         put32(b, value, 60000), put32(b, value + 4, 60000);
       }, "damaged OpenEXR header"},
      {"a header without its end", [&](auto& b) { b.resize(tableAt - 1); }, "damaged OpenEXR header"},
      {"half the offset table", [&](auto& b) { b.resize(tableAt + 8); }, "shorter than its own table of blocks"},
  };
  EXPECT_EQ(LoadImageFile(Path("good.exr")).Width(), 40);
  // A chunk count below the picture's blocks: the library still reads an offset a block.
  {
    Imf::Header header(40, 3000);
    header.compression() = Imf::NO_COMPRESSION;
    header.insert("chunkCount", Imf::IntAttribute(1));
    std::vector<Imf::Rgba> pixels(40 * 3000, Imf::Rgba(0.5f, 0.25f, 0.125f, 1.0f));
    Imf::RgbaOutputFile out(Path("counted.exr").c_str(), header, Imf::WRITE_RGB);
    out.setFrameBuffer(pixels.data(), 1, 40);
    out.writePixels(3000);
  }
  std::vector<std::uint8_t> counted = ReadBytes(Path("counted.exr"));
  ASSERT_NE(std::search(counted.begin(), counted.end(), std::begin("chunkCount"), std::end("chunkCount")),
            counted.end());
  const std::size_t countedTable = TableStart(counted, 3000);
  ASSERT_NE(countedTable, 0u);
  counted.resize(countedTable + 100);
  WriteBytes(Path("counted.exr"), counted);
  try {
    LoadImageFile(Path("counted.exr"));
    ADD_FAILURE() << "a cut file with a small chunk count loaded";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("shorter than its own table of blocks"), std::string::npos) << e.what();
  }
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    WriteBytes(Path("damaged.exr"), bytes);
    for (const auto& load : std::vector<std::function<void()>>{
             [&] { LoadImageFile(Path("damaged.exr")); }, [&] { ReadPictureSize(Path("damaged.exr")); }}) {
      try {
        load();
        ADD_FAILURE() << c.what << ": loaded";
      } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
      }
    }
  }
}

TEST_F(ImageFileErrorsTest, RefusedSaveTouchesNothing) {
  const Bitmap picture = PatternBitmap(30, 20);
  for (const char* leaf : {"picture.gif", "picture.xyz", "picture", "picture.jpg.txt"}) {
    EXPECT_THROW(SaveImageFile(picture, Path(leaf)), ImageError) << leaf;
    EXPECT_FALSE(fs::exists(Path(leaf)));
  }
  WriteBytes(Path("old.png"), {1, 2, 3});
  EXPECT_THROW(SaveImageFile(Bitmap(), Path("old.png")), ImageError);
  EXPECT_EQ(ReadBytes(Path("old.png")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_THROW(SaveImageFile(picture, Path("no/such/folder/picture.png")), ImageError);
  EXPECT_EQ(FilesIn(folder_), 1);
}

// The encoder itself fails half-way (libjpeg refuses widths over 65500 after the file is open).
TEST_F(ImageFileErrorsTest, EncoderFailureKeepsTheOldFile) {
  const Bitmap picture = PatternBitmap(30, 20);
  SaveImageFile(picture, Path("photo.jpg"));
  const std::vector<std::uint8_t> old = ReadBytes(Path("photo.jpg"));
  const Bitmap tooWide(70000, 1, PixelFormat::Gray8);
  try {
    SaveImageFile(tooWide, Path("photo.jpg"));
    ADD_FAILURE() << "saved a JPEG wider than 65500 pixels";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find(Path("photo.jpg").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(Path("photo.jpg")), old);
  EXPECT_EQ(FilesIn(folder_), 1);
}

// A full disk (the file size limit) in the middle of writing, for every format we write.
TEST_F(ImageFileErrorsTest, FullDiskKeepsTheOldFile) {
  const Bitmap picture = PatternBitmap(300, 200, PixelFormat::Bgr24, true);
  struct Case {
    const char* leaf;
    TiffCompression tiff;
  };
  for (const Case c : {Case{"a.jpg", TiffCompression::Jpeg}, Case{"a.png", TiffCompression::Jpeg},
                       Case{"a.tif", TiffCompression::Jpeg}, Case{"b.tif", TiffCompression::None},
                       Case{"a.bmp", TiffCompression::Jpeg}}) {
    SaveOptions options;
    options.tiffCompression = c.tiff;
    options.pngCompressionLevel = 0;
    WriteBytes(Path(c.leaf), {'o', 'l', 'd'});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 3000;
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      SaveImageFile(picture, Path(c.leaf), options);
    } catch (const ImageError&) {
      threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw) << c.leaf;
    EXPECT_EQ(ReadBytes(Path(c.leaf)), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.leaf;
  }
  EXPECT_EQ(FilesIn(folder_), 5);  // no temporary file left behind
  // With room again the same saves succeed and replace the old files.
  SaveImageFile(picture, Path("a.png"));
  EXPECT_TRUE(LoadImageFile(Path("a.png")) == picture);
}

// A save whose file cannot be made in its folder. A read-only folder stops only other users
// than root (CI runs as root); a "folder" that is a regular file stops everyone.
TEST_F(ImageFileErrorsTest, UnwritableFolderKeepsTheOldFile) {
  const fs::path locked = Path("locked");
  fs::create_directory(locked);
  WriteBytes(locked / "a.png", {'o', 'l', 'd'});
  WriteBytes(Path("plain"), {'f', 'i', 'l', 'e'});
  const bool root = geteuid() == 0;
  struct Case {
    fs::path target;
    fs::path kept;  // stays as it was
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {{Path("plain") / "a.png", Path("plain"), {'f', 'i', 'l', 'e'}}};
  if (!root) cases.push_back({locked / "a.png", locked / "a.png", {'o', 'l', 'd'}});
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  for (const Case& c : cases) {
    EXPECT_THROW(SaveImageFile(PatternBitmap(10, 10), c.target), ImageError) << c.target;
    EXPECT_EQ(ReadBytes(c.kept), c.bytes) << c.target;
  }
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(FilesIn(locked), 1);
  EXPECT_EQ(FilesIn(folder_), 2);
}

}  // namespace
}  // namespace quintaro
