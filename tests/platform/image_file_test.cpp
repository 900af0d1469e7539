// Saving and loading pictures: round trips, detection by content, header-only sizes, and
// the variants of every format a real file may come in.

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>
#include <Imath/half.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <cmath>
#include <cstring>

#include "image_fixture_writers.h"
#include "image_test_support.h"
#include "platform/codecs/byte_source.h"
#include "platform/codecs/openexr_codec.h"
#include "platform/codecs/tiff_structure.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

using namespace quintaro::test;

// Naive 16-to-8-bit reference: the nearest level.
std::uint8_t Nearest8(double v, double max) { return static_cast<std::uint8_t>(std::lround(v * 255.0 / max)); }

// Every test that is not run from a table of cases uses this fixture. RoundTripTest and
// TiffVariantTest derive from TempFolderTest on their own, because each needs its own parameter
// type.
class ImageFileTest : public TempFolderTest {};

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
  // Goes unchanged into the test's name through the generator at the end of the table, so it must
  // be unique there and hold no spaces or hyphens, which gtest refuses in a parameter name.
  const char* name;
  // Put directly behind "picture", so it carries its own dot. The table mixes the case of the
  // letters (.PNG, .Bmp, .TIF, .JPEG), which holds the choice of the encoder to ignoring case.
  const char* extension;
  // Asked of the loaded picture as well: a grey picture may not come back as three equal colour
  // channels, nor a colour picture as grey.
  PixelFormat format;
  // Whether the picture handed to the save has an alpha plane. What should come back is a separate
  // matter, given by alphaKept.
  bool alpha;
  // Matters to the TIFF cases alone. The PNG and BMP cases pass Jpeg here and still demand exact
  // pixels, so the option must not leak into other formats.
  TiffCompression tiff;
  // Any other value is the limit for MaxDifference, and the mean limit in the test then applies
  // too.
  int maxError;        // 0: pixels must match exactly
  // Differs from alpha in the two cases BmpDropsAlpha and JpegDropsAlpha: the save must succeed
  // there and lose the alpha plane without a complaint.
  bool alphaKept;
};

// The parameter is a whole RoundTripCase, so a new format or layout needs one more line in the
// table below and no new code, as long as the exact or the lossy branch of the test fits it.
class RoundTripTest : public TempFolderTest, public testing::WithParamInterface<RoundTripCase> {};

// One path for all formats: the extension picks the encoder, the loader finds the format for
// itself, and maxError decides whether the pixels are compared for equality or within limits.
TEST_P(RoundTripTest, SaveThenLoadGivesThePixels) {
  const RoundTripCase& c = GetParam();
  // At 67 pixels a colour row has 201 bytes, which BMP pads to 204, and a grey row 67, padded to
  // 68. With chroma halved both ways, 67 x 45 needs 34 x 23 chroma samples, the last column and
  // row only partly covered by the picture.
  const Bitmap original = PatternBitmap(67, 45, c.format, c.alpha);  // odd sizes: padding, 4:2:0 edges
  const fs::path file = Path(std::string("picture") + c.extension);
  SaveOptions options;
  options.tiffCompression = c.tiff;
  // Used by the JPEG files and by the JPEG-compressed TIFFs. The limits of 24, 2.5 and 64 belong
  // to this quality; lowering it means finding new ones.
  options.jpegQuality = 95;
  SaveImageFile(original, file, options);
  const Bitmap loaded = LoadImageFile(file);
  // Stops the test here, since the comparisons below take for granted that both pictures have the
  // same number of bytes a pixel.
  ASSERT_EQ(loaded.Format(), original.Format());
  if (c.maxError == 0) {
    Bitmap expected = original;
    // For BmpDropsAlpha the expected picture is the original without its alpha plane. The colours
    // must still match exactly, so blending them with the alpha on the way out would fail.
    if (!c.alphaKept) expected.RemoveAlpha();
    EXPECT_TRUE(loaded == expected);
  } else {
    // The two limits catch different faults: a few pixels far off break the first, while a general
    // shift of, say, 10 levels passes the first and breaks the mean.
    EXPECT_LE(MaxDifference(loaded, original), c.maxError);
    EXPECT_LT(MeanDifference(loaded, original), 2.5);
  }
  EXPECT_EQ(loaded.HasAlpha(), c.alphaKept);
  // The check above is an EXPECT and lets the test run on, so HasAlpha is asked again before any
  // alpha row of the loaded picture is read.
  if (c.alphaKept && loaded.HasAlpha()) {
    int worst = 0;
    for (int y = 0; y < loaded.Height(); ++y)
      for (int x = 0; x < loaded.Width(); ++x)
        worst = std::max(worst, std::abs(loaded.AlphaRow(y)[x] - original.AlphaRow(y)[x]));
    EXPECT_LE(worst, c.maxError == 0 ? 0 : 64);  // JPEG-compressed alpha is lossy too
  }
}

// PNG, BMP and uncompressed TIFF are held to maxError 0, everything that goes through JPEG to 24.
// Alpha is expected back from PNG and from both kinds of TIFF, also for grey pictures.
INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTripTest,
    testing::Values(
        RoundTripCase{"PngColour", ".png", PixelFormat::Bgr24, false, TiffCompression::Jpeg, 0, false},
        RoundTripCase{"PngGrey", ".png", PixelFormat::Gray8, false, TiffCompression::Jpeg, 0, false},
        RoundTripCase{"PngColourAlpha", ".PNG", PixelFormat::Bgr24, true, TiffCompression::Jpeg, 0, true},
        RoundTripCase{"PngGreyAlpha", ".png", PixelFormat::Gray8, true, TiffCompression::Jpeg, 0, true},
        RoundTripCase{"BmpColour", ".bmp", PixelFormat::Bgr24, false, TiffCompression::Jpeg, 0, false},
        RoundTripCase{"BmpGrey", ".bmp", PixelFormat::Gray8, false, TiffCompression::Jpeg, 0, false},
        RoundTripCase{"BmpDropsAlpha", ".Bmp", PixelFormat::Bgr24, true, TiffCompression::Jpeg, 0, false},
        RoundTripCase{"TiffColour", ".tif", PixelFormat::Bgr24, false, TiffCompression::None, 0, false},
        RoundTripCase{"TiffGrey", ".tiff", PixelFormat::Gray8, false, TiffCompression::None, 0, false},
        RoundTripCase{"TiffColourAlpha", ".TIF", PixelFormat::Bgr24, true, TiffCompression::None, 0, true},
        RoundTripCase{"TiffGreyAlpha", ".tif", PixelFormat::Gray8, true, TiffCompression::None, 0, true},
        RoundTripCase{"TiffJpegColour", ".tif", PixelFormat::Bgr24, false, TiffCompression::Jpeg, 24, false},
        RoundTripCase{"TiffJpegGrey", ".tif", PixelFormat::Gray8, false, TiffCompression::Jpeg, 24, false},
        RoundTripCase{"TiffJpegColourAlpha", ".tif", PixelFormat::Bgr24, true, TiffCompression::Jpeg, 24, true},
        RoundTripCase{"TiffJpegGreyAlpha", ".tif", PixelFormat::Gray8, true, TiffCompression::Jpeg, 24, true},
        RoundTripCase{"JpegColour", ".jpg", PixelFormat::Bgr24, false, TiffCompression::Jpeg, 24, false},
        RoundTripCase{"JpegGrey", ".JPEG", PixelFormat::Gray8, false, TiffCompression::Jpeg, 24, false},
        RoundTripCase{"JpegDropsAlpha", ".jpeg", PixelFormat::Bgr24, true, TiffCompression::Jpeg, 24, false}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// The picture as loaded from the PNG is the reference for all the copies, so this test shows that
// saving and loading agree with each other. Whether a decoder is right in itself is checked
// elsewhere, as in JpegLoadMatchesLibjpegDecode.
TEST_F(ImageFileTest, RealPhotographsSurviveEveryFormat) {
  const Bitmap photo = LoadImageFile(CopyTestPicture("kodim03.png"));
  ASSERT_EQ(photo.Width(), 768);
  for (const char* ext : {".png", ".bmp", ".tif"}) {
    SaveOptions options;
    // Without this the TIFF copy would be JPEG-compressed and could not equal the photograph. The
    // other two formats do not depend on it.
    options.tiffCompression = TiffCompression::None;
    SaveImageFile(photo, Path(std::string("copy") + ext), options);
    EXPECT_TRUE(LoadImageFile(Path(std::string("copy") + ext)) == photo) << ext;
  }
  // Only the mean is limited for the lossy copies: at sharp edges of a real photograph single
  // pixels may be far off although the picture as a whole is good.
  SaveImageFile(photo, Path("copy.jpg"));
  EXPECT_LT(MeanDifference(LoadImageFile(Path("copy.jpg")), photo), 3.0);
  // With default options a TIFF is JPEG-compressed, which is why this copy gets a limit where the
  // one in the loop above had to be equal.
  SaveImageFile(photo, Path("jpeg.tif"));
  EXPECT_LT(MeanDifference(LoadImageFile(Path("jpeg.tif")), photo), 3.0);
}

// The bitmap of a JPEG is libjpeg-turbo's own decode, byte for byte.
TEST_F(ImageFileTest, JpegLoadMatchesLibjpegDecode) {
  const fs::path file = CopyTestPicture("chelsea.jpg");
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  // The standard handler ends the process on a fatal error. That is acceptable for a good test
  // picture, but a broken one would stop the whole test program instead of failing this test.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  // libjpeg reads straight from this memory and makes no copy, so bytes must stay alive and
  // unchanged until the decompressor is destroyed.
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  // Has to stand between reading the header, which sets the default output colour space, and
  // starting the decompressor, which fixes it.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is known only after jpeg_start_decompress. Reading these two fields earlier
  // would give a bitmap of the wrong size.
  Bitmap reference(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  std::vector<JSAMPLE> row(cinfo.output_width * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines moves output_scanline on. Taken
    // afterwards, the first row would land in row 1 and the last one past the end of the bitmap.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      // libjpeg was asked for red, green, blue and the bitmap keeps blue first: a pixel delivered
      // as 10, 20, 30 is stored as 30, 20, 10.
      reference.Row(y)[3 * x] = row[3 * x + 2];
      reference.Row(y)[3 * x + 1] = row[3 * x + 1];
      reference.Row(y)[3 * x + 2] = row[3 * x];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Equality to the byte also ties the loader to libjpeg's default DCT method and chroma
  // upsampling, which are left alone above. A faster setting in the loader would shift some pixels
  // by a few levels and fail here.
  EXPECT_TRUE(LoadImageFile(file) == reference);
  // The BMP beside it holds the same photograph (decoded elsewhere, so not to the byte):
  // rows in the right order and channels in the right place.
  EXPECT_LT(MeanDifference(LoadImageFile(CopyTestPicture("chelsea.bmp")), reference), 4.0);
}

// ---------------------------------------------------------------- saved file properties

// Frame header of a JPEG: the SOFn marker and the sampling factor byte of each component.
struct FrameInfo {
  // The second byte of the frame marker, such as 0xC0 for baseline. It stays 0 when the walk over
  // the segments meets no frame header.
  int sofMarker = 0;
  // One byte a component in file order, the horizontal factor in the high four bits and the
  // vertical one in the low four: 0x22 is 2 x 2, 0x11 is 1 x 1.
  std::vector<int> sampling;
  // Set only by a JFIF segment in front of the frame header, because the walk ends there.
  bool jfif = false;
};

// Walks from segment to segment by their lengths and stops at the first frame header. It expects a
// whole JPEG as SaveImageFile has just written it, and starts at 2 to step over the start marker,
// which has no length.
FrameInfo ReadFrameInfo(const std::vector<std::uint8_t>& b) {
  FrameInfo info;
  std::size_t pos = 2;
  while (pos + 4 <= b.size() && b[pos] == 0xFF) {
    const int marker = b[pos + 1];
    // The length is big-endian and counts its own two bytes but not the two of the marker, which
    // is why the step at the end of the loop adds 2.
    const std::size_t length = (b[pos + 2] << 8) | b[pos + 3];
    if (marker == 0xE0 && std::memcmp(&b[pos + 4], "JFIF", 4) == 0) info.jfif = true;
    // 0xC4, 0xC8 and 0xCC lie among the frame markers but are none: Huffman tables, a reserved
    // code and arithmetic coding conditions. Without the exceptions a Huffman table in front of
    // the frame header would be read as one.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      info.sofMarker = marker;
      // In front of the component count stand the marker (2 bytes), the length (2), the precision
      // (1), the height (2) and the width (2), which makes 9. Each component then takes three
      // bytes, id, sampling and table number, so the sampling bytes are at 11, 14 and 17.
      const int components = b[pos + 9];
      for (int i = 0; i < components; ++i) info.sampling.push_back(b[pos + 11 + 3 * i]);
      break;
    }
    pos += 2 + length;
  }
  return info;
}

// Looks at the saved bytes themselves for the frame type and the sampling, which a load could not
// tell, and then at how the quality option changes the file.
TEST_F(ImageFileTest, JpegIsBaseline420AtTheAskedQuality) {
  const Bitmap picture = PatternBitmap(120, 80);
  SaveOptions options;
  const FrameInfo frame = [&] {
    SaveImageFile(picture, Path("a.jpg"), options);
    return ReadFrameInfo(ReadBytes(Path("a.jpg")));
  }();
  EXPECT_EQ(frame.sofMarker, 0xC0);  // baseline
  // Luma sampled 2 x 2 and both chroma channels 1 x 1, so one chroma sample serves four pixels.
  // The order is that of the components in the file.
  EXPECT_EQ(frame.sampling, (std::vector<int>{0x22, 0x11, 0x11}));
  EXPECT_TRUE(frame.jfif);

  options.jpegQuality = 40;
  SaveImageFile(picture, Path("q40.jpg"), options);
  options.jpegQuality = 95;
  SaveImageFile(picture, Path("q95.jpg"), options);
  // Size and error are checked together: the higher quality has to cost bytes and also bring the
  // picture closer to the original.
  EXPECT_LT(fs::file_size(Path("q40.jpg")), fs::file_size(Path("q95.jpg")));
  EXPECT_LT(MeanDifference(LoadImageFile(Path("q95.jpg")), picture),
            MeanDifference(LoadImageFile(Path("q40.jpg")), picture));
  // Out-of-range qualities are clamped.
  options.jpegQuality = 1;
  SaveImageFile(picture, Path("q1.jpg"), options);
  options.jpegQuality = -20;
  SaveImageFile(picture, Path("q-20.jpg"), options);
  // Comparing whole files works as long as the output depends on the picture and the options
  // alone. A time stamp or the file's name written into the JPEG would break this check.
  EXPECT_EQ(ReadBytes(Path("q1.jpg")), ReadBytes(Path("q-20.jpg")));
  options.jpegQuality = 100;
  SaveImageFile(picture, Path("q100.jpg"), options);
  options.jpegQuality = 250;
  SaveImageFile(picture, Path("q250.jpg"), options);
  EXPECT_EQ(ReadBytes(Path("q100.jpg")), ReadBytes(Path("q250.jpg")));
}

// Reads the tags back with libtiff instead of the program's own loader, so a mistake shared by
// saving and loading cannot hide here.
TEST_F(ImageFileTest, TiffIsJpegCompressedWithTheQualityOrUncompressed) {
  const Bitmap picture = PatternBitmap(100, 70);
  auto compressionOf = [](const fs::path& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    std::uint16_t compression = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The saved file holds one directory: a thumbnail or a leftover second picture would be
    // counted here.
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 1);
    TIFFClose(tif);
    return std::pair<int, int>(compression, photometric);
  };
  SaveOptions options;
  options.jpegQuality = 30;
  SaveImageFile(picture, Path("q30.tif"), options);
  options.jpegQuality = 95;
  SaveImageFile(picture, Path("q95.tif"), options);
  // JPEG in a colour TIFF is stored as YCbCr, and the tag must say so. The uncompressed file
  // further down keeps plain RGB, so the photometric tag has to follow the compression.
  EXPECT_EQ(compressionOf(Path("q95.tif")), (std::pair<int, int>(COMPRESSION_JPEG, PHOTOMETRIC_YCBCR)));
  EXPECT_LT(fs::file_size(Path("q30.tif")), fs::file_size(Path("q95.tif")));
  options.tiffCompression = TiffCompression::None;
  SaveImageFile(picture, Path("plain.tif"), options);
  EXPECT_EQ(compressionOf(Path("plain.tif")), (std::pair<int, int>(COMPRESSION_NONE, PHOTOMETRIC_RGB)));
}

// The image data of a PNG inflated as one zlib stream (its checksum checked), after checking
// every chunk's CRC.
std::vector<std::uint8_t> PngImageData(const std::vector<std::uint8_t>& b, std::size_t expectedBytes) {
  // A PNG may split its zlib stream between IDAT chunks at any byte, so the chunks are joined
  // before inflating; one chunk alone need not be a stream.
  std::vector<std::uint8_t> idat;
  // Starts past the 8 bytes of signature. The 12 bytes asked for are the length, the type and the
  // CRC, which even an empty chunk has.
  for (std::size_t pos = 8; pos + 12 <= b.size();) {
    // The first byte is widened before the shift, because as an int a value of 0x80 or more would
    // run into the sign bit. The length counts the chunk's data alone.
    const std::size_t length = (std::size_t{b[pos]} << 24) | (b[pos + 1] << 16) | (b[pos + 2] << 8) | b[pos + 3];
    EXPECT_LE(pos + 12 + length, b.size());
    // The EXPECT records the failure but does not stop the function, so this break keeps the lines
    // below from reading past the end.
    if (pos + 12 + length > b.size()) break;
    // One past the chunk's data, which is also where its stored CRC begins.
    const std::uint8_t* end = &b[pos + 8 + length];
    const uLong crc = (uLong{end[0]} << 24) | (end[1] << 16) | (end[2] << 8) | end[3];
    // The CRC covers the type and the data but not the length field: it starts 4 bytes into the
    // chunk and runs over length + 4 bytes.
    EXPECT_EQ(crc32(0, &b[pos + 4], static_cast<uInt>(length + 4)), crc) << "chunk at " << pos;
    if (std::memcmp(&b[pos + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &b[pos + 8], end);
    pos += 12 + length;
  }
  // The spare byte lets a stream that is one byte too long show up. For 40 rows of 271 bytes the
  // buffer holds 10841, and a byte too many becomes a 41st filter in PngRowFilters. Anything
  // longer does not fit and is not Z_OK.
  std::vector<std::uint8_t> raw(expectedBytes + 1);
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), idat.size()), Z_OK);
  // uncompress has replaced size by the number of bytes it really gave, so a stream that is too
  // short is seen by the caller as missing rows.
  raw.resize(size);
  return raw;
}

// The filter byte in front of every row of the inflated image data.
std::vector<int> PngRowFilters(const std::vector<std::uint8_t>& b, int rowBytes, int height) {
  // Each row has one filter byte in front of its pixels, hence the + 1. The widening comes before
  // the product, so a tall picture is not multiplied in int.
  const std::vector<std::uint8_t> raw = PngImageData(b, static_cast<std::size_t>(rowBytes + 1) * height);
  std::vector<int> filters;
  // For rows of 270 pixel bytes the filters are at 0, 271, 542 and so on.
  for (std::size_t at = 0; at < raw.size(); at += rowBytes + 1) filters.push_back(raw[at]);
  return filters;
}

TEST_F(ImageFileTest, PngUsesThePaethFilterAndTheCompressionLevel) {
  const Bitmap picture = PatternBitmap(90, 40);
  SaveOptions options;
  options.pngCompressionLevel = 0;
  SaveImageFile(picture, Path("level0.png"), options);
  options.pngCompressionLevel = 9;
  SaveImageFile(picture, Path("level9.png"), options);
  EXPECT_LT(fs::file_size(Path("level9.png")), fs::file_size(Path("level0.png")));
  const std::vector<int> filters = PngRowFilters(ReadBytes(Path("level9.png")), 90 * 3, 40);
  // Must come before the loop: with no rows at all the loop would pass without checking anything.
  ASSERT_EQ(filters.size(), 40u);
  for (int f : filters) EXPECT_EQ(f, PNG_FILTER_VALUE_PAETH);
}

// A picture of more than a megabyte is compressed in groups of rows on several threads: the
// file still holds one zlib stream with the right checksum, every chunk's CRC is right, and
// it loads as the picture, in every layout and at the levels the program writes.
TEST_F(ImageFileTest, APngCompressedInGroupsIsOneValidStream) {
  struct Case {
    const char* name;
    int width, height;
    PixelFormat format;
    bool alpha;
    // Samples a pixel in the file, alpha included, at one byte each. It gives the row length for
    // PngRowFilters: 601 pixels of 4 samples are 2404 bytes, and the filter byte comes on top.
    int channels;
    int level;  // the prepared copies' 1, the masks' 6, the exports' 9, and 0
  };
  // The first four pictures have between 1.26 and 2.16 million bytes of pixels. The narrow one has
  // 900000, and 1.2 million with its filter bytes: a quarter of its data is filters, and its rows
  // are as short as colour rows can be.
  const Case cases[] = {
      {"colour", 701, 600, PixelFormat::Bgr24, false, 3, 1},
      {"grey", 1501, 1400, PixelFormat::Gray8, false, 1, 6},
      {"colour and alpha", 601, 700, PixelFormat::Bgr24, true, 4, 9},
      {"grey and alpha", 900, 1200, PixelFormat::Gray8, true, 2, 0},
      {"one column", 1, 300000, PixelFormat::Bgr24, false, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap picture = PatternBitmap(c.width, c.height, c.format, c.alpha);
    SaveOptions options;
    options.pngCompressionLevel = c.level;
    const fs::path file = Path("groups.png");
    SaveImageFile(picture, file, options);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    // This call does most of the checking: through PngImageData it verifies every chunk's CRC and
    // inflates the joined data as a single stream with its checksum.
    const std::vector<int> filters = PngRowFilters(bytes, c.width * c.channels, c.height);
    ASSERT_EQ(filters.size(), static_cast<std::size_t>(c.height));
    // One count for the whole picture gives one message when it fails, where a check for each row
    // could give 300000.
    EXPECT_EQ(std::count(filters.begin(), filters.end(), PNG_FILTER_VALUE_PAETH), c.height);
    EXPECT_TRUE(LoadImageFile(file) == picture);
    // The second save guards against output that depends on the order in which the threads happen
    // to finish.
    SaveImageFile(picture, file, options);
    EXPECT_TRUE(ReadBytes(file) == bytes) << "the same picture gives the same bytes";
  }
}

// ---------------------------------------------------------------- detection and sizes

TEST_F(ImageFileTest, FormatIsDetectedByContentNotByName) {
  for (const auto& [file, format] : WriteOneOfEachFormat(folder_)) {
    EXPECT_EQ(DetectImageFormat(file), format) << file;
    // Under a misleading name the picture still loads the same.
    const fs::path renamed = Path("misnamed" + file.extension().string() + ".jpg");
    // copy_file throws when its target exists, so the old extension stays inside the new name to
    // keep the copies apart: one.png becomes misnamed.png.jpg.
    fs::copy_file(file, renamed);
    EXPECT_EQ(DetectImageFormat(renamed), format);
    EXPECT_TRUE(LoadImageFile(renamed) == LoadImageFile(file)) << file;
  }
  WriteBytes(Path("text.png"), {'h', 'e', 'l', 'l', 'o'});
  // Five bytes of text are shorter than many signatures, and the .png in the name must not sway
  // the answer.
  EXPECT_EQ(DetectImageFormat(Path("text.png")), ImageFileFormat::Unknown);
  // Detection answers Unknown for a file that is not there. An exception would fail this test,
  // unlike in LoadImageFile, which reports a missing file as an ImageError.
  EXPECT_EQ(DetectImageFormat(Path("missing.png")), ImageFileFormat::Unknown);
  WriteBytes(Path("empty.jpg"), {});
  EXPECT_EQ(DetectImageFormat(Path("empty.jpg")), ImageFileFormat::Unknown);
}

// Takes the pixel data out of one file of each format and asks for the size again. How much can go
// depends on where the format keeps its header, hence the branches.
TEST_F(ImageFileTest, PictureSizeComesFromTheHeaderAlone) {
  for (const auto& [file, format] : WriteOneOfEachFormat(folder_)) {
    EXPECT_EQ(ReadPictureSize(file), (PictureSize{40, 30})) << file;
    // Take the pixel data away: the header still tells the size, while loading fails.
    std::vector<std::uint8_t> bytes = ReadBytes(file);
    if (format == ImageFileFormat::Tiff) {
      // libtiff puts the directory last: point the strips past the end instead.
      const MemorySource source(bytes);
      const auto tiff = TiffStructure::Open(source);
      const auto directory = tiff->ReadDirectory(tiff->FirstDirectory());
      const auto* offsets = directory->Find(273);
      // The loop below writes four bytes an entry. Offsets stored as 16-bit values would have
      // their neighbours overwritten, so any other type ends the test.
      ASSERT_TRUE(offsets != nullptr && offsets->type == tiff_type::kLong);
      for (std::uint32_t i = 0; i < offsets->count; ++i)
        tiff->Put32(bytes.data() + offsets->valueOffset + 4 * i, static_cast<std::uint32_t>(bytes.size() + 1000));
    } else if (format == ImageFileFormat::Jpeg) {
      // The whole header up to the scan stays; a header cut short is refused like the file.
      std::size_t scan = 2;
      while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA)) ++scan;
      // Keeps the start of the scan as well: with three components its header takes 14 bytes,
      // which leaves 16 bytes of coded data.
      bytes.resize(scan + 30);
    } else {
      // EXR keeps its offset table, the others at least their frame header.
      bytes.resize(format == ImageFileFormat::OpenExr ? bytes.size() - 40 : bytes.size() * 2 / 3);
    }
    const fs::path cut = Path("cut_" + file.filename().string());
    WriteBytes(cut, bytes);
    EXPECT_EQ(ReadPictureSize(cut), (PictureSize{40, 30})) << cut;
    // Shows that the cut was deep enough. Without it the size check above could pass on a file
    // that still held its whole picture.
    EXPECT_THROW(LoadImageFile(cut), ImageError) << cut;
  }
}

TEST_F(ImageFileTest, PictureSizeReadsHeadersThatReachFarIntoTheFile) {
  // Large metadata before the frame header of a JPEG.
  std::vector<ExtraSegment> segments;
  // A segment's 16-bit length allows fewer than 65536 bytes, so it takes several to push the frame
  // header far back: six of 60000 put it behind more than 360000 bytes.
  for (int i = 0; i < 6; ++i) segments.push_back({0xE3, std::vector<std::uint8_t>(60000, static_cast<std::uint8_t>(i))});
  WriteJpegFixture(Path("big_header.jpg"), 33, 21, 3, false, 90, [](int, int, int) { return 128u; }, true, segments);
  EXPECT_EQ(ReadPictureSize(Path("big_header.jpg")), (PictureSize{33, 21}));
  // libtiff writes the directory after the pixels.
  TiffFixture layout;
  layout.width = 400, layout.height = 300;
  WriteTiffFixture(Path("big.tif"), layout, [](int x, int, int) { return static_cast<unsigned>(x & 0xFF); });
  // Guards the premise of the test. If the fixture packed these pixels tightly, the directory
  // would lie near the start of the file and the next check would show little.
  ASSERT_GT(fs::file_size(Path("big.tif")), 300000u);
  EXPECT_EQ(ReadPictureSize(Path("big.tif")), (PictureSize{400, 300}));
}

// ---------------------------------------------------------------- 16-bit samples

constexpr unsigned kWideValues[] = {0, 1, 128, 129, 257, 385, 386, 32767, 32768, 65407, 65534, 65535};
// Levels are 257 apart (65535 / 255), and most of the values sit on either side of a rounding
// border: 128 gives 0 and 129 gives 1, 385 gives 1 and 386 gives 2, 32767 gives 127 and 32768
// gives 128. Keeping just the high byte would turn 129 into 0 and 386 into 1.
constexpr int kWideCount = sizeof kWideValues / sizeof kWideValues[0];
// The step of 5 gives the three channels of a pixel different values, so swapped channels are
// noticed. For x = 2, y = 1, c = 2 the index is 15 % 12 = 3, which is 129.
unsigned WideSample(int x, int y, int c) { return kWideValues[(x + 3 * y + 5 * c) % kWideCount]; }

// Works out the expected levels again from WideSample, so it fits only pictures written with that
// generator. It returns void because ASSERT needs that, and a failure leaves this helper but not
// the calling test.
void ExpectScaledFromWide(const Bitmap& b, int channels, double max = 65535.0) {
  ASSERT_EQ(b.Channels(), channels);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      for (int c = 0; c < channels; ++c) {
        const int fileChannel = channels == 3 ? 2 - c : 0;  // BGR in memory, RGB in files
        // Repeats the writer's reduction for smaller maximum values. With max 1000, a sample of
        // 65535 was written as 65535 % 1001 = 470 and has to load as level 120. With the default
        // max the modulo changes nothing.
        const unsigned v = WideSample(x, y, fileChannel) % static_cast<unsigned>(max + 1);
        ASSERT_EQ(b.Row(y)[channels * x + c], Nearest8(v, max)) << x << "," << y << "," << c;
      }
}

TEST_F(ImageFileTest, SixteenBitSamplesAreScaledToTheNearestLevel) {
  PngFixture png;
  // A width of 13 puts all twelve test values into every row, with the first one repeated.
  png.width = 13, png.height = 7, png.bitDepth = 16;
  WritePngFixture(Path("rgb16.png"), png, WideSample);
  ExpectScaledFromWide(LoadImageFile(Path("rgb16.png")), 3);
  // The fixture is reused with its size and depth, so only the colour type differs; the grey file
  // then holds channel 0 of the same generator.
  png.colorType = PNG_COLOR_TYPE_GRAY;
  WritePngFixture(Path("grey16.png"), png, WideSample);
  ExpectScaledFromWide(LoadImageFile(Path("grey16.png")), 1);

  TiffFixture tiff;
  tiff.width = 13, tiff.height = 7, tiff.bits = 16;
  WriteTiffFixture(Path("rgb16.tif"), tiff, WideSample);
  ExpectScaledFromWide(LoadImageFile(Path("rgb16.tif")), 3);
  tiff.photometric = PHOTOMETRIC_MINISBLACK, tiff.samples = 1;
  WriteTiffFixture(Path("grey16.tif"), tiff, WideSample);
  ExpectScaledFromWide(LoadImageFile(Path("grey16.tif")), 1);

  WritePnmFixture(Path("rgb16.ppm"), true, 13, 7, 65535, WideSample);
  ExpectScaledFromWide(LoadImageFile(Path("rgb16.ppm")), 3);
  // dcraw writes other maximum values too.
  auto modulo = [](int x, int y, int c) { return WideSample(x, y, c) % 1001; };
  WritePnmFixture(Path("grey1000.pgm"), false, 13, 7, 1000, modulo, "written by a test");
  // A maximum over 255 means two bytes a sample, but the scale must come from the 1000 in the
  // header. Dividing by 65535 would leave the picture almost black.
  ExpectScaledFromWide(LoadImageFile(Path("grey1000.pgm")), 1, 1000.0);
}

// ---------------------------------------------------------------- PNG variants

TEST_F(ImageFileTest, PngPaletteGreyAndInterlacedVariants) {
  PngFixture layout;
  layout.width = 11, layout.height = 9;
  layout.colorType = PNG_COLOR_TYPE_PALETTE;
  // Red is 16 times the index and blue falls as it rises, so a wrong index shows in two channels.
  // The constant green catches entries read out of step.
  for (int i = 0; i < 16; ++i)
    layout.paletteRgb.insert(layout.paletteRgb.end(), {static_cast<std::uint8_t>(i * 16), 7, static_cast<std::uint8_t>(255 - i)});
  layout.transparency = {0, 128};  // entries past these are opaque
  auto index = [](int x, int y, int) { return static_cast<unsigned>((x + y) % 16); };
  WritePngFixture(Path("palette.png"), layout, index);
  const Bitmap palette = LoadImageFile(Path("palette.png"));
  ASSERT_FALSE(palette.IsGray());
  ASSERT_TRUE(palette.HasAlpha());
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) {
      // Rebuilds the index the writer used. Indexes 0 and 1 are the two with an alpha entry, so
      // the diagonals x + y = 0, 1, 16 and 17 are the ones that are not opaque.
      const int i = (x + y) % 16;
      EXPECT_EQ(palette.Row(y)[3 * x + 2], i * 16);
      EXPECT_EQ(palette.Row(y)[3 * x + 1], 7);
      EXPECT_EQ(palette.Row(y)[3 * x], 255 - i);
      EXPECT_EQ(palette.AlphaRow(y)[x], i == 0 ? 0 : i == 1 ? 128 : 255);
    }

  PngFixture bilevel;
  // 21 pixels of one bit fill two bytes and five bits of a third, so the last byte of each row is
  // only partly used.
  bilevel.width = 21, bilevel.height = 5, bilevel.colorType = PNG_COLOR_TYPE_GRAY, bilevel.bitDepth = 1;
  WritePngFixture(Path("bilevel.png"), bilevel, [](int x, int y, int) { return static_cast<unsigned>((x ^ y) & 1); });
  const Bitmap bits = LoadImageFile(Path("bilevel.png"));
  ASSERT_TRUE(bits.IsGray());
  EXPECT_FALSE(bits.HasAlpha());
  EXPECT_EQ(bits.Row(0)[0], 0);
  // A set bit must become 255, the top of the 8-bit range, and not the raw sample 1.
  EXPECT_EQ(bits.Row(0)[1], 255);

  PngFixture greyKey;
  // A transparent grey is one level named in the file, not an alpha channel. Pixels of exactly
  // that level get alpha 0 and all others 255, so the loaded picture gains an alpha plane.
  greyKey.width = 6, greyKey.height = 4, greyKey.colorType = PNG_COLOR_TYPE_GRAY, greyKey.transparentGrey = 50;
  WritePngFixture(Path("greykey.png"), greyKey, [](int x, int, int) { return x == 2 ? 50u : 200u; });
  const Bitmap keyed = LoadImageFile(Path("greykey.png"));
  ASSERT_TRUE(keyed.IsGray() && keyed.HasAlpha());
  EXPECT_EQ(keyed.AlphaRow(1)[2], 0);
  EXPECT_EQ(keyed.AlphaRow(1)[3], 255);
  EXPECT_EQ(keyed.Row(1)[3], 200);

  // Interlaced and straight files of the same pixels load the same.
  PngFixture rgba;
  rgba.width = 19, rgba.height = 17, rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  auto value = [](int x, int y, int c) { return static_cast<unsigned>((x * 13 + y * 7 + c * 50) & 0xFF); };
  WritePngFixture(Path("straight.png"), rgba, value);
  rgba.interlaced = true;
  WritePngFixture(Path("interlaced.png"), rgba, value);
  const Bitmap straight = LoadImageFile(Path("straight.png"));
  EXPECT_TRUE(LoadImageFile(Path("interlaced.png")) == straight);
  // Comparing the two loads with each other would miss a fault they share, so the last pixel is
  // checked against the generator: 18 * 13 + 16 * 7 + 150 = 496, which is 240 after the mask.
  EXPECT_EQ(straight.AlphaRow(16)[18], value(18, 16, 3));
  EXPECT_EQ(straight.Row(16)[3 * 18], value(18, 16, 2));
  // The same comparison for three samples a pixel, where the rows have a different length and
  // there is no alpha to split off.
  rgba.colorType = PNG_COLOR_TYPE_RGB;
  WritePngFixture(Path("interlaced_rgb.png"), rgba, value);
  rgba.interlaced = false;
  WritePngFixture(Path("straight_rgb.png"), rgba, value);
  EXPECT_TRUE(LoadImageFile(Path("interlaced_rgb.png")) == LoadImageFile(Path("straight_rgb.png")));
}

// ---------------------------------------------------------------- TIFF variants

struct TiffCase {
  const char* name;
  // Width, height and colour map are left to the test, which sets them on its own copy, so values
  // given for them in the table would have no effect.
  TiffFixture layout;
};

// Uses different steps for x, y and channel, so swapped axes, shifted rows and exchanged channels
// or planes all change the values. The result stays within 8 bits.
unsigned TiffValue(int x, int y, int c) { return static_cast<unsigned>((x * 9 + y * 17 + c * 61) & 0xFF); }

class TiffVariantTest : public TempFolderTest, public testing::WithParamInterface<TiffCase> {};

// Every variant is compared with a naive reading of the values the writer was given.
TEST_P(TiffVariantTest, LoadsTheWrittenValues) {
  // A copy, because the parameter is const and the size is set here. TIFF tiles measure multiples
  // of 16, so a picture of 37 x 29 always leaves padding in its last tiles, which must not show up
  // in the picture.
  TiffFixture layout = GetParam().layout;
  layout.width = 37, layout.height = 29;
  std::vector<std::uint16_t> map;
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    // The map holds 256 reds, then 256 greens, then 256 blues, in 16 bits each. Multiplying by 257
    // lets the level come back exactly: entry 5 of green is 370 & 0xFF = 114, stored as 29298 at
    // index 261.
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) map.push_back(static_cast<std::uint16_t>(((i * (c + 1) * 37) & 0xFF) * 257));
    layout.colormap = map;
  }
  WriteTiffFixture(Path("variant.tif"), layout, TiffValue);
  const Bitmap b = LoadImageFile(Path("variant.tif"));
  const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE;
  ASSERT_EQ(b.IsGray(), grey);
  // An extra sample of unspecified meaning must not turn into alpha, so only the two declared
  // kinds count. RgbUnspecifiedExtraIsNotAlpha goes the other way through this line.
  ASSERT_EQ(b.HasAlpha(), layout.extraSample == EXTRASAMPLE_ASSOCALPHA || layout.extraSample == EXTRASAMPLE_UNASSALPHA);
  const int colour = grey ? 1 : 3;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 37; ++x) {
      // Held in file order, red first; the blue-first order of the bitmap is dealt with at the
      // comparison.
      int expected[3];
      if (layout.photometric == PHOTOMETRIC_PALETTE) {
        const unsigned i = TiffValue(x, y, 0);
        for (int c = 0; c < 3; ++c) expected[c] = map[c * 256 + i] / 257;
      } else if (layout.photometric == PHOTOMETRIC_SEPARATED) {  // CMYK, no inversion
        const int k = static_cast<int>(TiffValue(x, y, 3));
        // At (0, 0) the inks are 0, 61, 122 and black 183, which gives red 255 * 72 / 255 = 72,
        // green 54 and blue 37. The division cuts fractions off, one reason for the tolerance of 1
        // below.
        for (int c = 0; c < 3; ++c) expected[c] = (255 - static_cast<int>(TiffValue(x, y, c))) * (255 - k) / 255;
      } else {
        for (int c = 0; c < colour; ++c) expected[c] = static_cast<int>(TiffValue(x, y, c));
        if (layout.photometric == PHOTOMETRIC_MINISWHITE) expected[0] = 255 - expected[0];
      }
      // Colours under associated alpha are stored already multiplied by it, so the loader has to
      // divide. At (0, 0) alpha is 183 and green 61, which becomes 85. The generator also makes
      // colours larger than their alpha, which must stop at 255, and alpha 0 must give 0 instead
      // of a division by zero.
      if (layout.extraSample == EXTRASAMPLE_ASSOCALPHA) {
        const int a = static_cast<int>(TiffValue(x, y, colour));
        for (int c = 0; c < colour; ++c)
          expected[c] = a == 0 ? 0 : std::min(255, static_cast<int>(std::lround(expected[c] * 255.0 / a)));
      }
      for (int c = 0; c < colour; ++c) {
        const int actual = b.Row(y)[colour * x + (colour == 3 ? 2 - c : 0)];
        // Only the two layouts whose colours are calculated may be off by one. All the others must
        // return the stored values exactly.
        const int tolerance = layout.extraSample == EXTRASAMPLE_ASSOCALPHA || layout.photometric == PHOTOMETRIC_SEPARATED ? 1 : 0;
        ASSERT_NEAR(actual, expected[c], tolerance) << x << "," << y << " channel " << c;
      }
      if (b.HasAlpha()) {
        // Alpha is the first sample after the colours, number 1 in a grey file and 3 in a colour
        // file, and it passes through unchanged.
        ASSERT_EQ(b.AlphaRow(y)[x], TiffValue(x, y, colour));
      }
    }
}

// Lets a table line name just what sets it apart from a plain uncompressed file in strips. With
// extra left at -1 the test expects no alpha, also for CMYK, whose four samples are all inks.
TiffFixture TiffOf(int photometric, int samples, int planar = PLANARCONFIG_CONTIG, bool tiled = false,
              int compression = COMPRESSION_NONE, int extra = -1) {
  TiffFixture s;
  s.photometric = photometric, s.samples = samples, s.planar = planar, s.tiled = tiled;
  s.compression = compression, s.extraSample = extra;
  return s;
}

// All the compressions used here are lossless, which is what allows the test to compare exact
// values. JPEG-compressed TIFF is tested separately with a tolerance.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffVariantTest,
    testing::Values(
        TiffCase{"Rgb", TiffOf(PHOTOMETRIC_RGB, 3)},
        TiffCase{"RgbPlanes", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_SEPARATE)},
        TiffCase{"RgbTiles", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_CONTIG, true)},
        TiffCase{"RgbPlanesInTiles", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_SEPARATE, true)},
        TiffCase{"RgbLzw", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_CONTIG, false, COMPRESSION_LZW)},
        TiffCase{"RgbDeflate", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_CONTIG, false, COMPRESSION_ADOBE_DEFLATE)},
        TiffCase{"RgbPackBits", TiffOf(PHOTOMETRIC_RGB, 3, PLANARCONFIG_CONTIG, false, COMPRESSION_PACKBITS)},
        TiffCase{"RgbUnassociatedAlpha", TiffOf(PHOTOMETRIC_RGB, 4, PLANARCONFIG_CONTIG, false, COMPRESSION_NONE, EXTRASAMPLE_UNASSALPHA)},
        TiffCase{"RgbAssociatedAlpha", TiffOf(PHOTOMETRIC_RGB, 4, PLANARCONFIG_CONTIG, false, COMPRESSION_NONE, EXTRASAMPLE_ASSOCALPHA)},
        TiffCase{"RgbAlphaPlanes", TiffOf(PHOTOMETRIC_RGB, 4, PLANARCONFIG_SEPARATE, false, COMPRESSION_LZW, EXTRASAMPLE_UNASSALPHA)},
        TiffCase{"RgbUnspecifiedExtraIsNotAlpha", TiffOf(PHOTOMETRIC_RGB, 4, PLANARCONFIG_CONTIG, false, COMPRESSION_NONE, EXTRASAMPLE_UNSPECIFIED)},
        TiffCase{"Grey", TiffOf(PHOTOMETRIC_MINISBLACK, 1)},
        TiffCase{"GreyMinIsWhite", TiffOf(PHOTOMETRIC_MINISWHITE, 1)},
        TiffCase{"GreyAlphaTiles", TiffOf(PHOTOMETRIC_MINISBLACK, 2, PLANARCONFIG_CONTIG, true, COMPRESSION_NONE, EXTRASAMPLE_UNASSALPHA)},
        TiffCase{"Palette", TiffOf(PHOTOMETRIC_PALETTE, 1)},
        TiffCase{"CmykThroughLibtiff", TiffOf(PHOTOMETRIC_SEPARATED, 4)}),
    [](const testing::TestParamInfo<TiffCase>& info) { return info.param.name; });

TEST_F(ImageFileTest, TiffLayoutsOnlyLibtiffKnowsStillLoad) {
  // One bit per pixel goes through libtiff's own RGBA reader.
  TiffFixture bilevel = TiffOf(PHOTOMETRIC_MINISBLACK, 1);
  bilevel.width = 21, bilevel.height = 6, bilevel.bits = 1;
  WriteTiffFixture(Path("bilevel.tif"), bilevel, [](int x, int, int) { return static_cast<unsigned>(x & 1); });
  const Bitmap b = LoadImageFile(Path("bilevel.tif"));
  ASSERT_EQ(b.Width(), 21);
  EXPECT_EQ(b.Row(3)[0], 0);
  // Holds for either layout the loader may choose: byte 3 is pixel 3 of a grey row or the blue of
  // pixel 1 in a colour row, and both columns are odd and therefore white.
  EXPECT_EQ(b.Row(3)[3], 255);
  // JPEG-compressed YCbCr written by libtiff itself.
  TiffFixture ycc = TiffOf(PHOTOMETRIC_YCBCR, 3, PLANARCONFIG_CONTIG, false, COMPRESSION_JPEG);
  // Multiples of 16 both ways, so the picture fills whole JPEG blocks even with halved chroma and
  // no padding at the edges adds to the error.
  ycc.width = 48, ycc.height = 32;
  auto rgb = [](int x, int y, int c) { return static_cast<unsigned>(c == 0 ? 200 : c == 1 ? 100 + (x + y) % 3 : 40); };
  WriteTiffFixture(Path("ycc.tif"), ycc, rgb);
  const Bitmap colour = LoadImageFile(Path("ycc.tif"));
  ASSERT_EQ(colour.Width(), 48);
  // Every fifth pixel is enough: the picture is almost flat, red and blue constant and green from
  // 100 to 102, so an error of more than 6 levels would mean wrong colours and not JPEG loss.
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 48; x += 5)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(colour.Row(y)[3 * x + 2 - c], rgb(x, y, c), 6);
}

// ---------------------------------------------------------------- BMP variants

// A BMP file built byte by byte.
std::vector<std::uint8_t> BuildBmp(int width, int height, int bits, std::uint32_t compression, int infoSize,
                                   const std::vector<std::uint32_t>& masks, const std::vector<std::uint8_t>& palette,
                                   const std::function<std::uint32_t(int x, int row)>& pixel) {
  // A negative height goes into the header as it is and tells readers that the rows run from the
  // top down. The size of the pixel data needs it without the sign. The pixel function always gets
  // the row's place in the file, not in the picture.
  const int absHeight = std::abs(height);
  // Rows are rounded up to multiples of four bytes: 5 pixels of 8 bits take 8 bytes, 3 pixels of
  // 24 bits take 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // Behind a 40-byte header the three colour masks are a block of their own, 12 bytes. The longer
  // headers hold the masks inside, so nothing is added for them.
  const std::size_t masksSize = infoSize == 40 && compression == 3 ? 12 : 0;
  const std::size_t offset = 14 + infoSize + masksSize + palette.size();
  std::vector<std::uint8_t> b(offset + stride * absHeight, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i)); };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, static_cast<std::uint32_t>(offset));
  put32(14, static_cast<std::uint32_t>(infoSize));
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1, b[28] = static_cast<std::uint8_t>(bits);
  put32(30, compression);
  put32(46, static_cast<std::uint32_t>(palette.size() / 4));
  // Offset 54 serves both forms: it is right behind a 40-byte header (14 + 40) and also where the
  // mask fields of the longer headers lie.
  for (std::size_t i = 0; i < masks.size(); ++i) put32(54 + 4 * i, masks[i]);
  std::copy(palette.begin(), palette.end(), b.begin() + 14 + infoSize + masksSize);
  for (int row = 0; row < absHeight; ++row)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, row);
      // Writes the low byte first, so 0x010203 at 24 bits becomes 3, 2, 1, which is blue, green,
      // red. It handles whole bytes only, that is depths of 8 and more.
      for (int k = 0; k < bits / 8; ++k) b[offset + stride * row + x * (bits / 8) + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  return b;
}

TEST_F(ImageFileTest, BmpVariants) {
  // 8-bit colour palette, bottom-up: file row 0 is the picture's last row.
  std::vector<std::uint8_t> palette;
  // Entries are blue, green, red and an unused byte. Only blue depends on the index, so it tells
  // which entry a pixel was given.
  for (int i = 0; i < 4; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(10 * i), 20, 200, 0});
  WriteBytes(Path("palette.bmp"), BuildBmp(5, 3, 8, 0, 40, {}, palette, [](int x, int row) { return static_cast<std::uint32_t>((x + row) % 4); }));
  const Bitmap p = LoadImageFile(Path("palette.bmp"));
  ASSERT_FALSE(p.IsGray());
  EXPECT_EQ(p.Row(2)[3 * 1], 10);  // picture row 2 = file row 0, index 1
  EXPECT_EQ(p.Row(0)[3 * 1], 30);  // picture row 0 = file row 2, index 3
  EXPECT_EQ(p.Row(0)[3 * 1 + 2], 200);

  // An all-grey palette loads as grey.
  std::vector<std::uint8_t> grey;
  // The ramp runs backwards, so index 2 stands for level 253. A loader that took the indexes of a
  // grey palette for levels would return 2 there.
  for (int i = 0; i < 256; ++i) grey.insert(grey.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(255 - i), 0});
  WriteBytes(Path("grey.bmp"), BuildBmp(3, 2, 8, 0, 40, {}, grey, [](int x, int) { return static_cast<std::uint32_t>(x); }));
  const Bitmap g = LoadImageFile(Path("grey.bmp"));
  ASSERT_TRUE(g.IsGray());
  EXPECT_EQ(g.Row(0)[2], 253);

  // 24-bit top-down.
  WriteBytes(Path("topdown.bmp"), BuildBmp(3, -2, 24, 0, 40, {}, {}, [](int x, int row) { return static_cast<std::uint32_t>(0x010203 * (x + 1) + 0x100000 * row); }));
  const Bitmap t = LoadImageFile(Path("topdown.bmp"));
  EXPECT_EQ(t.Row(0)[0], 3);     // blue of (0, 0)
  // File row 1 adds 0x100000 to the first pixel's 0x010203, which makes red 0x11. Were the
  // negative height ignored, this row would show file row 0 with red 0x01.
  EXPECT_EQ(t.Row(1)[2], 0x11);  // red of (0, 1)

  // 32-bit without masks: the fourth byte is not alpha.
  WriteBytes(Path("plain32.bmp"), BuildBmp(2, 2, 32, 0, 40, {}, {}, [](int, int) { return 0x7F102030u; }));
  const Bitmap plain = LoadImageFile(Path("plain32.bmp"));
  EXPECT_FALSE(plain.HasAlpha());
  // The value 0x7F102030 lies in the file as 30, 20, 10, 7F, so blue comes first and the 7F is the
  // byte that must be dropped.
  EXPECT_EQ(plain.Row(0)[0], 0x30);
  EXPECT_EQ(plain.Row(0)[2], 0x10);

  // 32-bit with a V5 header and an alpha mask, in an unusual channel order.
  const std::vector<std::uint32_t> masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};  // R, G, B, A
  WriteBytes(Path("alpha32.bmp"), BuildBmp(2, -1, 32, 3, 124, masks, {}, [](int x, int) { return x == 0 ? 0x11223344u : 0xAABBCC00u; }));
  const Bitmap a = LoadImageFile(Path("alpha32.bmp"));
  ASSERT_TRUE(a.HasAlpha());
  EXPECT_EQ(a.Row(0)[0], 0x11);  // blue
  EXPECT_EQ(a.Row(0)[1], 0x22);  // green
  EXPECT_EQ(a.Row(0)[2], 0x33);  // red
  EXPECT_EQ(a.AlphaRow(0)[0], 0x44);
  // Pixel 1 has alpha 0 and keeps it, because pixel 0 has 0x44: one value other than 0 in the
  // picture is enough for the alpha to count.
  EXPECT_EQ(a.AlphaRow(0)[1], 0x00);
  // An alpha mask over bytes that are all 0 means the writer left them unset.
  WriteBytes(Path("unset32.bmp"), BuildBmp(2, 1, 32, 3, 124, masks, {}, [](int, int) { return 0x11223300u; }));
  EXPECT_FALSE(LoadImageFile(Path("unset32.bmp")).HasAlpha());
}

// ---------------------------------------------------------------- GIF, JPEG 2000, OpenEXR, JPEG colour spaces

TEST_F(ImageFileTest, GifFirstFrameOnItsScreen) {
  GifFixture layout;
  layout.screenWidth = 20, layout.screenHeight = 15;
  // The frame covers columns 3 to 12 and rows 2 to 12 of the screen, so a margin is left on every
  // side and the bitmap must take its size from the screen.
  layout.left = 3, layout.top = 2, layout.width = 10, layout.height = 11;
  // Eleven rows are enough to use all four passes: 0 and 8, then 4, then 2, 6 and 10, then the odd
  // rows. The comparison below fails if they are left in file order.
  layout.interlaced = true;
  layout.secondFrame = true;
  layout.backgroundIndex = 5;
  layout.paletteRgb.resize(768);
  // Red equals the index, so the red channel of the loaded picture tells directly which palette
  // entry was used.
  for (int i = 0; i < 256; ++i) layout.paletteRgb[3 * i] = static_cast<std::uint8_t>(i), layout.paletteRgb[3 * i + 1] = 100, layout.paletteRgb[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
  // Runs from 10 to 179, different for every pixel of the frame, and never reaches 5, the
  // background, so frame and margin cannot be confused.
  auto index = [](int x, int y, int) { return static_cast<unsigned>(10 + x + 16 * y); };
  WriteGifFixture(Path("frame.gif"), layout, index);
  const Bitmap b = LoadImageFile(Path("frame.gif"));
  ASSERT_EQ(b.Width(), 20);
  ASSERT_EQ(b.Height(), 15);
  // The margin alone does not bring in an alpha plane. Without a transparent index it is filled
  // with the background colour.
  EXPECT_FALSE(b.HasAlpha());
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(b.Row(2 + y)[3 * (3 + x) + 2], index(x, y, 0)) << x << "," << y;
  EXPECT_EQ(b.Row(0)[2], 5);  // background outside the frame

  layout.transparentIndex = 10 + 16;  // (0, 1) of the frame
  WriteGifFixture(Path("transparent.gif"), layout, index);
  const Bitmap t = LoadImageFile(Path("transparent.gif"));
  ASSERT_TRUE(t.HasAlpha());
  // Pixel (0, 1) of the frame is at column 3 + 0 and row 2 + 1 of the screen. Its right neighbour
  // has index 27 and stays opaque.
  EXPECT_EQ(t.AlphaRow(3)[3], 0);
  EXPECT_EQ(t.AlphaRow(3)[4], 255);
  EXPECT_EQ(t.AlphaRow(0)[0], 0);  // outside the frame
}

TEST_F(ImageFileTest, Jpeg2000FilesAndCodestreams) {
  auto value = [](int x, int y, int c) { return static_cast<unsigned>((x * 11 + y * 5 + c * 70) & 0xFF); };
  WriteJpeg2000Fixture(Path("rgba.jp2"), true, 33, 17, 4, 8, value);
  const Bitmap rgba = LoadImageFile(Path("rgba.jp2"));
  ASSERT_TRUE(!rgba.IsGray() && rgba.HasAlpha());
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) {
      // Exact values can be asked for only because the fixture's coding loses nothing. A lossy one
      // would need a tolerance.
      ASSERT_EQ(rgba.Row(y)[3 * x + 2], value(x, y, 0));
      ASSERT_EQ(rgba.Row(y)[3 * x], value(x, y, 2));
      ASSERT_EQ(rgba.AlphaRow(y)[x], value(x, y, 3));
    }
  // Tiles, and a codestream that ends (properly) after two of its four tiles: OpenJPEG
  // would leave the rest black and call it good.
  WriteJpeg2000Fixture(Path("tiles.j2k"), false, 64, 64, 3, 8, value, 32);
  const Bitmap tiles = LoadImageFile(Path("tiles.j2k"));
  // The last pixel lies in the fourth tile, so it shows that the whole file does load before part
  // of it is taken away.
  EXPECT_EQ(tiles.Row(63)[3 * 63 + 2], value(63, 63, 0));
  std::vector<std::uint8_t> bytes = ReadBytes(Path("tiles.j2k"));
  std::vector<std::size_t> tileParts;
  // FF 90 opens each tile part. Coded data in JPEG 2000 never holds a byte pair that high, so a
  // plain search finds the markers alone.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0x90) tileParts.push_back(i);
  // The cut below counts on one part for each tile. If the encoder split them up, the third part
  // would not be the start of the third tile.
  ASSERT_EQ(tileParts.size(), 4u);
  bytes.resize(tileParts[2]);
  // The end marker makes the shortened stream look complete, so the missing tiles are the one
  // thing left to refuse it for.
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  WriteBytes(Path("two_tiles.j2k"), bytes);
  EXPECT_THROW(LoadImageFile(Path("two_tiles.j2k")), ImageError);
  EXPECT_EQ(ReadPictureSize(Path("two_tiles.j2k")), (PictureSize{64, 64}));

  auto twelve = [](int x, int y, int) { return static_cast<unsigned>((x * 97 + y * 331) % 4096); };
  WriteJpeg2000Fixture(Path("grey12.j2k"), false, 21, 13, 1, 12, twelve);
  const Bitmap grey = LoadImageFile(Path("grey12.j2k"));
  ASSERT_TRUE(grey.IsGray() && !grey.HasAlpha());
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(grey.Row(y)[x], Nearest8(twelve(x, y, 0), 4095.0));
}

// Naive tone mapping: clamp, Reinhard on luminance, the sRGB curve, nearest level.
std::uint8_t NaiveTone(double channel, double luminance) {
  // Each channel is divided by 1 plus the luminance of the whole pixel, so the ratios between
  // channels survive. For grey of 1.0 this is 0.5, which the sRGB curve turns into 0.735 and level
  // 188.
  double v = std::max(0.0, channel) / (1.0 + std::max(0.0, luminance));
  // Needed for bright, strongly coloured pixels. Blue of 100 on its own has a luminance of 7.22,
  // and 100 / 8.22 is still about 12.
  v = std::min(v, 1.0);
  const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

TEST_F(ImageFileTest, OpenExrIsToneMappedToSrgb) {
  // Ranges from black over very bright to a negative value, which an OpenEXR file may hold and
  // which must count as 0.
  const float values[] = {0.0f, 0.001f, 0.01f, 0.18f, 0.5f, 1.0f, 2.0f, 8.0f, 100.0f, -1.0f};
  auto pixel = [&](int x, int y) {
    return ExrPixel{values[x % 10], values[(x + y) % 10], values[(2 * x + 3 * y) % 10], y / 3.0f};
  };
  WriteExrFixture(Path("rgba.exr"), 10, 4, true, false, pixel);
  const Bitmap b = LoadImageFile(Path("rgba.exr"));
  ASSERT_TRUE(!b.IsGray() && b.HasAlpha());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      const ExrPixel p = pixel(x, y);
      // The file stores 16-bit halves, so the reference rounds its inputs the same way. Without
      // that, a value like 0.18, which a half cannot hold exactly, could give another level.
      const double r = static_cast<float>(Imath::half(p.r)), g = static_cast<float>(Imath::half(p.g)), bl = static_cast<float>(Imath::half(p.b));
      // Negative channels are raised to 0 before the sum, as otherwise they would lower the
      // luminance and brighten the other two.
      const double lum = 0.2126 * std::max(0.0, r) + 0.7152 * std::max(0.0, g) + 0.0722 * std::max(0.0, bl);
      ASSERT_EQ(b.Row(y)[3 * x + 2], NaiveTone(r, lum)) << x << "," << y;
      ASSERT_EQ(b.Row(y)[3 * x + 1], NaiveTone(g, lum)) << x << "," << y;
      ASSERT_EQ(b.Row(y)[3 * x], NaiveTone(bl, lum)) << x << "," << y;
      // Alpha is coverage and not light: it is scaled straight to 255, without tone mapping or
      // curve, so row 1 with a third has 85.
      ASSERT_NEAR(b.AlphaRow(y)[x], std::lround(255.0 * y / 3.0), 1);
    }
  // Grey middle: linear 0.18 near level 110, 1.0 near level 188 (documented in the header).
  EXPECT_NEAR(ToneMapLuminance(0.18f), 110, 1);
  EXPECT_NEAR(ToneMapLuminance(1.0f), 188, 1);
  EXPECT_EQ(ToneMapLuminance(std::nanf("")), 0);
  EXPECT_EQ(ToneMapLuminance(-5.0f), 0);
  // Infinity has to be handled on its own, since the plain formula would divide infinity by
  // infinity and end with no number.
  EXPECT_EQ(ToneMapLuminance(INFINITY), 255);

  WriteExrFixture(Path("luminance.exr"), 10, 2, false, true, [&](int x, int) {
    return ExrPixel{values[x], values[x], values[x], 1.0f};
  });
  const Bitmap grey = LoadImageFile(Path("luminance.exr"));
  ASSERT_TRUE(grey.IsGray() && !grey.HasAlpha());
  for (int x = 0; x < 10; ++x) {
    const double v = static_cast<float>(Imath::half(values[x]));
    EXPECT_NEAR(grey.Row(1)[x], NaiveTone(v, v), 1) << x;
  }

  // Luminance with chroma sampled once in 2 x 2 pixels, as cameras' HDR files may be: a
  // colour picture, the chroma riding on the full-size luminance.
  {
    // A flat colour, so that chroma shared by four pixels loses nothing and any error left comes
    // from the conversion to luminance and chroma and back.
    std::vector<Imf::Rgba> flat(8 * 6, Imf::Rgba(0.5f, 0.25f, 0.125f, 1.0f));
    Imf::RgbaOutputFile out(Path("chroma.exr").c_str(), 8, 6, Imf::WRITE_YC);
    // The strides count pixels, not bytes: 1 to the next pixel and 8 to the next row. The block
    // around the writer closes the file before it is loaded.
    out.setFrameBuffer(flat.data(), 1, 8);
    out.writePixels(6);
  }
  const Bitmap chroma = LoadImageFile(Path("chroma.exr"));
  ASSERT_TRUE(!chroma.IsGray() && chroma.Width() == 8 && chroma.Height() == 6);
  const double lum = 0.2126 * 0.5 + 0.7152 * 0.25 + 0.0722 * 0.125;
  // In the index 4 is the column and 3 the bytes a pixel. The mapped red is 0.5 / 1.294, about
  // 0.386, before the sRGB curve.
  EXPECT_NEAR(chroma.Row(3)[4 * 3 + 2], NaiveTone(0.5, lum), 4);
  EXPECT_NEAR(chroma.Row(3)[4 * 3 + 1], NaiveTone(0.25, lum), 4);
  EXPECT_NEAR(chroma.Row(3)[4 * 3], NaiveTone(0.125, lum), 4);
}

TEST_F(ImageFileTest, ProgressiveJpegLoadsWholeOrNotAtAll) {
  auto value = [](int x, int y, int c) { return static_cast<unsigned>((x * 3 + y * 5 + c * 60) & 0xFF); };
  WriteJpegFixture(Path("sequential.jpg"), 70, 50, 3, false, 95, value);
  WriteJpegFixture(Path("progressive.jpg"), 70, 50, 3, false, 95, value, true, {}, true);
  const Bitmap progressive = LoadImageFile(Path("progressive.jpg"));
  // Both files hold the same pixels at the same quality, so they may differ only by small rounding
  // steps.
  EXPECT_LE(MaxDifference(progressive, LoadImageFile(Path("sequential.jpg"))), 2);
  std::vector<std::uint8_t> bytes = ReadBytes(Path("progressive.jpg"));
  bytes.resize(bytes.size() * 3 / 4);  // the last scans, which refine every pixel, are gone
  WriteBytes(Path("cut.jpg"), bytes);
  // libjpeg only warns when the data ends early and still delivers every row, just coarser. The
  // loader must take that warning as a refusal.
  EXPECT_THROW(LoadImageFile(Path("cut.jpg")), ImageError);
}

TEST_F(ImageFileTest, JpegGreyCmykAndYcckLoad) {
  WriteJpegFixture(Path("grey.jpg"), 16, 16, 1, false, 95, [](int, int, int) { return 77u; });
  const Bitmap grey = LoadImageFile(Path("grey.jpg"));
  ASSERT_TRUE(grey.IsGray());
  EXPECT_NEAR(grey.Row(8)[8], 77, 1);
  // libjpeg writes CMYK with an Adobe marker, so the values are read as inverted ink
  // (255 = none), as Photoshop stores them.
  auto cyanInk = [](int, int, int c) { return c == 0 ? 0u : 255u; };
  // Runs the same ink values through both encodings, so both files have to give the same colour.
  for (const bool ycck : {false, true}) {
    const fs::path file = Path(ycck ? "ycck.jpg" : "cmyk.jpg");
    WriteJpegFixture(file, 16, 16, 4, ycck, 95, cyanInk);
    const Bitmap b = LoadImageFile(file);
    ASSERT_FALSE(b.IsGray());
    EXPECT_NEAR(b.Row(8)[3 * 8], 255, 3) << file;     // blue
    EXPECT_NEAR(b.Row(8)[3 * 8 + 1], 255, 3) << file; // green
    // Cyan ink takes out red and leaves green and blue. Read without the inversion, the values
    // would mean full black ink and all three channels would be 0.
    EXPECT_NEAR(b.Row(8)[3 * 8 + 2], 0, 3) << file;   // red
  }
}

}  // namespace
}  // namespace quintaro
