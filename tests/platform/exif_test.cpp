// The Exif reader, and the metadata a saved JPEG takes over from its source.

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string_view>

#include "image_fixture_writers.h"
#include "image_test_support.h"
#include "platform/codecs/byte_source.h"
#include "platform/codecs/jpeg_metadata.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/tiff_structure.h"
#include "platform/exif.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "tiff_blob.h"

namespace quintaro {
namespace {

using namespace quintaro::test;

// A camera-like Exif block: IFD0, the Exif directory and a thumbnail directory.
std::vector<std::uint8_t> CameraExif(bool little, int orientation = 6) {
  TiffBlob t(little);
  t.directories = {
      {TiffBlob::Ascii(0x010F, std::string("Canon\0", 6)), TiffBlob::Ascii(0x0110, std::string("EOS 5D  \0", 9)),
       TiffBlob::Short(0x0112, static_cast<std::uint32_t>(orientation)), TiffBlob::Pointer(0x8769, 1)},
      {TiffBlob::Ascii(0x9003, std::string("2014:05:17 13:45:12\0", 20)), TiffBlob::Long(0xA002, 4000),
       TiffBlob::Short(0xA003, 3000), TiffBlob::Undefined(0x927C, std::string(40, 'm'))},
      {TiffBlob::Short(0x0103, 6), TiffBlob::Long(0x0201, 0), TiffBlob::Long(0x0202, 3000)}};
  // Entry 0x0201 is given as 0 above and marked here as the one that refers to the thumbnail's
  // bytes, since their place is not known until the block is laid out.
  t.directories[2][1].thumbnail = true;
  // The thumbnail directory is chained behind IFD0 by its index, 2. The Exif directory, index 1,
  // is not in that chain; it is reached through the 0x8769 pointer.
  t.nextAfterFirst = 2;
  t.thumbnail = std::string(3000, 't');
  // These six bytes come before the TIFF structure, whose offsets count from the byte after them.
  // Code that patches the block by position has to add 6 first.
  std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
  const std::vector<std::uint8_t> body = t.Build();
  payload.insert(payload.end(), body.begin(), body.end());
  return payload;
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Each test writes its JPEGs into the fixture's folder. The pictures from JpegWith are 64 x 48,
// unlike the 4000 x 3000 that CameraExif declares, so a size read back shows whether it came from
// the Exif fields or from the picture.
class ExifTest : public TempFolderTest {
 protected:
  fs::path JpegWith(const std::string& leaf, const std::vector<ExtraSegment>& segments) {
    WriteJpegFixture(Path(leaf), 64, 48, 3, false, 90, [](int x, int y, int c) { return static_cast<unsigned>((x + y * 2 + c * 50) & 0xFF); },
                     false, segments);
    return Path(leaf);
  }
};

TEST_F(ExifTest, ReadsTheFieldsInBothByteOrders) {
  for (const bool little : {true, false}) {
    const fs::path file = JpegWith(little ? "ii.jpg" : "mm.jpg", {{0xE1, CameraExif(little)}});
    const auto exif = ReadExif(file);
    ASSERT_TRUE(exif.has_value()) << file;
    EXPECT_EQ(exif->orientation, 6);
    EXPECT_EQ(exif->make, "Canon");
    // The blanks that pad the stored model, and the NUL after them, are not part of the result.
    EXPECT_EQ(exif->model, "EOS 5D");
    EXPECT_EQ(exif->dateTimeOriginal, "2014:05:17 13:45:12");
    // The width is stored as a Long and the height as a Short, so these two lines cover both
    // number types.
    EXPECT_EQ(exif->width, 4000);
    EXPECT_EQ(exif->height, 3000);
  }
}

TEST_F(ExifTest, ReadsTiffFilesAndPicturesWithoutExif) {
  TiffFixture layout;
  layout.width = 8, layout.height = 6, layout.orientation = 8, layout.make = "Nikon";
  WriteTiffFixture(Path("turned.tif"), layout, [](int, int, int) { return 9u; });
  const auto tiff = ReadExif(Path("turned.tif"));
  ASSERT_TRUE(tiff.has_value());
  EXPECT_EQ(tiff->orientation, 8);
  EXPECT_EQ(tiff->make, "Nikon");
  // The file is 8 pixels wide, but width reports the Exif pixel dimension, which this fixture does
  // not set; 0 means absent.
  EXPECT_EQ(tiff->width, 0);

  // A real photograph with a small big-endian Exif block and no orientation.
  const auto bricks = ReadExif(CopyTestPicture("bricks.jpg"));
  // A block without an orientation still gives a result, with 0 for the missing number and an
  // empty string for the missing text. The files below, which have no block at all, give no
  // result, and a missing or empty file does the same instead of throwing.
  ASSERT_TRUE(bricks.has_value());
  EXPECT_EQ(bricks->orientation, 0);
  EXPECT_EQ(bricks->make, "");

  EXPECT_FALSE(ReadExif(CopyTestPicture("chelsea.jpg")).has_value());
  EXPECT_FALSE(ReadExif(CopyTestPicture("coffee.png")).has_value());
  EXPECT_FALSE(ReadExif(Path("missing.jpg")).has_value());
  WriteBytes(Path("empty.jpg"), {});
  EXPECT_FALSE(ReadExif(Path("empty.jpg")).has_value());
}

TEST_F(ExifTest, DamagedBlocksGiveWhatCanBeRead) {
  // Orientation outside 1..8 counts as absent.
  EXPECT_EQ(ReadExif(JpegWith("nine.jpg", {{0xE1, CameraExif(true, 9)}}))->orientation, 0);
  // The Exif directory pointer leads out of the block: IFD0's fields remain.
  std::vector<std::uint8_t> block = CameraExif(true);
  // The pointer is IFD0's fourth entry: 6 bytes of Exif header, 8 of TIFF header, 2 of entry
  // count, three entries of 12, then 8 to reach the value, which makes byte 60. With the next byte
  // set as well, the little-endian value becomes 0xFFF0, or 65520, far past a block of little more
  // than 3000 bytes.
  block[6 + 8 + 2 + 12 * 3 + 8] = 0xF0;  // low byte of the pointer's value
  block[6 + 8 + 2 + 12 * 3 + 9] = 0xFF;
  const auto partial = ReadExif(JpegWith("pointer.jpg", {{0xE1, block}}));
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->make, "Canon");
  EXPECT_EQ(partial->orientation, 6);
  EXPECT_EQ(partial->dateTimeOriginal, "");
  // Random damage to the block never crashes the reader.
  std::mt19937 random(77);
  // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  const std::vector<std::uint8_t> original = CameraExif(false);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> damaged = original;
    // Up to six bytes change among the 120 after the Exif header. The header itself stays whole,
    // so the reader still takes the segment for Exif and has to cope with the damage inside.
    for (int i = 0; i < 6; ++i) damaged[6 + random() % 120] = static_cast<std::uint8_t>(random());
    // Every fourth round also cuts the block, to a length from 6 up to one less than its full
    // size; at 6 only the Exif header is left.
    if (round % 4 == 0) damaged.resize(6 + random() % (damaged.size() - 6));
    const auto exif = ReadExif(JpegWith("damaged.jpg", {{0xE1, damaged}}));
    // Getting nothing is a valid outcome. If there is a result, its orientation must be 0 for
    // absent or one of 1 to 8.
    if (exif) {
      EXPECT_TRUE(exif->orientation >= 0 && exif->orientation <= 8);
    }
  }
}

// ---------------------------------------------------------------- metadata copy

std::vector<std::vector<std::uint8_t>> SegmentsOf(const std::vector<std::uint8_t>& jpeg, int marker,
                                                  bool (*kind)(std::span<const std::uint8_t>)) {
  const MemorySource source(jpeg);
  std::vector<std::vector<std::uint8_t>> found;
  for (const JpegSegment& s : ListJpegHeaderSegments(source)) {
    std::vector<std::uint8_t> payload = ReadSegmentPayload(source, s);
    // The marker alone is not enough: Exif and XMP both travel in 0xE1 segments, so the predicate
    // looks at the payload to tell them apart. Matches keep their order in the file.
    if (s.marker == marker && kind(payload)) found.push_back(std::move(payload));
  }
  return found;
}

TEST_F(ExifTest, CopiedMetadataDescribesTheSavedPicture) {
  // The length of 29 is given so that the NUL ending the identifier becomes part of the string;
  // built from the bare literal, the string would stop before it.
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                          "<x:xmpmeta><rdf:Description tiff:Orientation=\"6\" tiff:Make=\"Canon\">"
                          "<exif:PixelXDimension>4000</exif:PixelXDimension>"
                          "<exif:PixelYDimension> 3000 </exif:PixelYDimension></rdf:Description></x:xmpmeta>";
  // Twelve bytes of name with its NUL, then the chunk number 1 and the chunk count 1, make the
  // 14-byte header in front of the profile data.
  const std::string icc = std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(500, 'p');
  for (const bool little : {true, false}) {
    const std::vector<std::uint8_t> exif = CameraExif(little);
    const fs::path source = JpegWith("source.jpg", {{0xE1, exif}, {0xE1, Bytes(xmp)}, {0xE2, Bytes(icc)}});
    SaveOptions options;
    options.copyMetadataFrom = source;
    // The saved size, 300 x 200, differs from the source's real size and from the size in its Exif
    // and XMP, so a value copied without adapting it fails the checks below.
    SaveImageFile(PatternBitmap(300, 200), Path("out.jpg"), options);

    const auto read = ReadExif(Path("out.jpg"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->orientation, 1);  // the pixels are already upright
    EXPECT_EQ(read->width, 300);
    EXPECT_EQ(read->height, 200);
    EXPECT_EQ(read->make, "Canon");
    EXPECT_EQ(read->dateTimeOriginal, "2014:05:17 13:45:12");

    const std::vector<std::uint8_t> out = ReadBytes(Path("out.jpg"));
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 0xE1) << "Exif follows the start of the picture, without JFIF";
    const auto exifCopies = SegmentsOf(out, 0xE1, IsExifPayload);
    // Asserted rather than expected, because the lines below index the first copy.
    ASSERT_EQ(exifCopies.size(), 1u);
    // The old thumbnail is gone: no second directory, and its bytes are cut off.
    const MemorySource body(std::span<const std::uint8_t>(exifCopies[0]).subspan(kExifHeaderSize));
    const auto tiff = TiffStructure::Open(body);
    ASSERT_TRUE(tiff.has_value());
    EXPECT_EQ(tiff->ReadDirectory(tiff->FirstDirectory())->next, 0u);
    // The source block held 3000 bytes of thumbnail, so the copy must be shorter by at least that
    // many.
    EXPECT_LE(exifCopies[0].size() + 3000, exif.size());

    const auto xmpCopies = SegmentsOf(out, 0xE1, IsXmpPayload);
    ASSERT_EQ(xmpCopies.size(), 1u);
    const std::string text(xmpCopies[0].begin(), xmpCopies[0].end());
    EXPECT_NE(text.find("tiff:Orientation=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<exif:PixelXDimension>300<"), std::string::npos) << text;
    // Only the digits are replaced: the blanks around 3000 in the source are still there around
    // 200.
    EXPECT_NE(text.find("<exif:PixelYDimension> 200 <"), std::string::npos) << text;
    EXPECT_NE(text.find("tiff:Make=\"Canon\""), std::string::npos);
    EXPECT_EQ(SegmentsOf(out, 0xE2, IsIccPayload), (std::vector<std::vector<std::uint8_t>>{Bytes(icc)}));
  }
}

TEST_F(ExifTest, PixelsStoredAsTheSourcesKeepItsOrientation) {
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                          "<x:xmpmeta><rdf:Description tiff:Orientation=\"8\"/></x:xmpmeta>";
  const fs::path source = JpegWith("source.jpg", {{0xE1, CameraExif(true, 8)}, {0xE1, Bytes(xmp)}});
  SaveOptions options;
  options.copyMetadataFrom = source;
  // The caller declares that the pixels are still turned as in the source. Writing orientation 1
  // would then make viewers show the picture the wrong way round, so 8 must survive in both the
  // Exif and the XMP copy.
  options.uprightPixels = false;
  SaveImageFile(PatternBitmap(120, 80), Path("out.jpg"), options);
  const auto read = ReadExif(Path("out.jpg"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->orientation, 8);
  EXPECT_EQ(read->width, 120);  // the rest still describes the written picture
  const auto xmpCopies = SegmentsOf(ReadBytes(Path("out.jpg")), 0xE1, IsXmpPayload);
  ASSERT_EQ(xmpCopies.size(), 1u);
  EXPECT_NE(std::string(xmpCopies[0].begin(), xmpCopies[0].end()).find("tiff:Orientation=\"8\""),
            std::string::npos);
}

TEST_F(ExifTest, RealExifWithNothingToChangeIsCopiedAsItIs) {
  const fs::path bricks = CopyTestPicture("bricks.jpg");
  SaveOptions options;
  options.copyMetadataFrom = bricks;
  SaveImageFile(LoadImageFile(bricks), Path("copy.jpg"), options);
  // Whole payload lists are compared, so an extra segment, a missing one or a single changed byte
  // fails. The picture is saved at its own size and its Exif has no orientation to reset.
  EXPECT_EQ(SegmentsOf(ReadBytes(Path("copy.jpg")), 0xE1, IsExifPayload),
            SegmentsOf(ReadBytes(bricks), 0xE1, IsExifPayload));
}

TEST_F(ExifTest, NothingIsCopiedWithoutAJpegSource) {
  std::vector<std::string> log;
  SetLogSink([&](const std::string& line) { log.push_back(line); });
  const Bitmap picture = PatternBitmap(30, 20);
  const fs::path png = CopyTestPicture("coffee.png");
  // Three ways to have nothing to copy: no source named, a source that is not a JPEG, and a source
  // that does not exist. The save has to succeed in each case.
  for (const fs::path& from : {fs::path(), png, Path("missing.jpg")}) {
    SaveOptions options;
    options.copyMetadataFrom = from;
    SaveImageFile(picture, Path("plain.jpg"), options);
    const std::vector<std::uint8_t> out = ReadBytes(Path("plain.jpg"));
    EXPECT_TRUE(SegmentsOf(out, 0xE1, IsExifPayload).empty()) << from;
    EXPECT_EQ(out[3], 0xE0) << "JFIF header when there is no Exif";
  }
  // The sink holds a reference to the local log, so it is removed before the assertion below,
  // which can leave the function early.
  SetLogSink({});
  // A missing source is worth a line in the log; a source without metadata is not.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("missing.jpg"), std::string::npos);
}

TEST_F(ExifTest, ATiffTakesTheCameraDateAndPlaceOfItsSource) {
  struct Case {
    bool little, upright;
    TiffCompression compression;
    int orientation;
  };
  // The source has orientation 6 in each case. It is kept when the pixels are stored as they were,
  // and becomes 1 when they are upright. The cases also vary the source's byte order and the
  // compression of the written TIFF.
  for (const Case c : {Case{true, false, TiffCompression::Jpeg, 6}, Case{false, false, TiffCompression::None, 6},
                       Case{false, true, TiffCompression::Jpeg, 1}}) {
    SCOPED_TRACE(testing::Message() << "little " << c.little << " upright " << c.upright);
    TiffBlob t(c.little);
    // IFD0 points to the Exif directory (index 1) and the GPS directory (index 2). Its own date,
    // the 18th, differs from the camera date in the Exif directory, the 17th, so mixing up the two
    // would show.
    t.directories = {
        {TiffBlob::Ascii(0x010F, std::string("Canon\0", 6)), TiffBlob::Ascii(0x0110, std::string("EOS 5D  \0", 9)),
         TiffBlob::Short(0x0112, 6), TiffBlob::Ascii(0x0132, std::string("2014:05:18 09:00:00\0", 20)),
         TiffBlob::Pointer(0x8769, 1), TiffBlob::Pointer(0x8825, 2)},
        {TiffBlob::Ascii(0x9003, std::string("2014:05:17 13:45:12\0", 20)), TiffBlob::Short(0x8827, 400),
         TiffBlob::Long(0xA002, 4000), TiffBlob::Short(0xA003, 3000), TiffBlob::Undefined(0x927C, std::string(40, 'm'))},
        {TiffBlob::Ascii(0x0001, std::string("N\0", 2)), TiffBlob::Ascii(0x001D, std::string("2014:05:17\0", 11))}};
    std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<std::uint8_t> body = t.Build();
    exif.insert(exif.end(), body.begin(), body.end());
    SaveOptions options;
    options.copyMetadataFrom = JpegWith("source.jpg", {{0xE1, exif}});
    options.uprightPixels = c.upright;
    options.tiffCompression = c.compression;
    SaveImageFile(PatternBitmap(300, 200), Path("out.tiff"), options);

    EXPECT_EQ(LoadImageFile(Path("out.tiff")).Width(), 300);
    const auto read = ReadExif(Path("out.tiff"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->orientation, c.orientation);
    EXPECT_EQ(read->make, "Canon");
    EXPECT_EQ(read->model, "EOS 5D");
    EXPECT_EQ(read->dateTimeOriginal, "2014:05:17 13:45:12");
    EXPECT_EQ(read->width, 300);
    EXPECT_EQ(read->height, 200);

    const std::vector<std::uint8_t> out = ReadBytes(Path("out.tiff"));
    const MemorySource source(out);
    const auto tiff = TiffStructure::Open(source);
    ASSERT_TRUE(tiff.has_value());
    const auto ifd0 = tiff->ReadDirectory(tiff->FirstDirectory());
    ASSERT_TRUE(ifd0.has_value());
    EXPECT_EQ(tiff->Text(*ifd0->Find(0x0132)), "2014:05:18 09:00:00");
    // The value of the pointer entry is the offset of the sub-directory in the new file, so
    // reading through it also proves that the pointers were rewritten for the new layout.
    const auto exifDir = tiff->ReadDirectory(*tiff->Number(*ifd0->Find(0x8769)));
    ASSERT_TRUE(exifDir.has_value());
    EXPECT_EQ(tiff->Number(*exifDir->Find(0x8827)), 400u);
    EXPECT_EQ(exifDir->Find(0x927C), nullptr) << "the maker's notes point into the old block";
    const auto gps = tiff->ReadDirectory(*tiff->Number(*ifd0->Find(0x8825)));
    ASSERT_TRUE(gps.has_value());
    EXPECT_EQ(tiff->Text(*gps->Find(0x001D)), "2014:05:17");
  }
}

TEST_F(ExifTest, ATiffOfASourceWithoutExifHasNone) {
  for (const fs::path& from : {CopyTestPicture("coffee.png"), JpegWith("plain.jpg", {}), Path("missing.jpg")}) {
    SaveOptions options;
    options.copyMetadataFrom = from;
    SaveImageFile(PatternBitmap(30, 20), Path("plain.tiff"), options);
    EXPECT_EQ(LoadImageFile(Path("plain.tiff")).Width(), 30) << from;
    const auto read = ReadExif(Path("plain.tiff"));
    // Either no result, or just an upright orientation without any camera fields, is accepted.
    EXPECT_TRUE(!read || (read->make.empty() && read->dateTimeOriginal.empty() && read->orientation == 1)) << from;
  }
}

TEST_F(ExifTest, PixelDimensionTooLargeForAShortBecomesALong) {
  // 70000 is above 65535, the largest value a Short can hold, so the width comes back whole only
  // if its entry is a Long. The height of 100 would fit either type.
  const auto adapted = AdaptExifForCopy(CameraExif(false), 70000, 100);
  ASSERT_TRUE(adapted.has_value());
  WriteBytes(Path("wide.tif"), std::vector<std::uint8_t>(adapted->begin() + kExifHeaderSize, adapted->end()));
  // The TIFF structure on its own reads like a TIFF file's directories.
  const auto exif = ReadExif(Path("wide.tif"));
  ASSERT_TRUE(exif.has_value());
  EXPECT_EQ(exif->width, 70000);
  EXPECT_EQ(exif->height, 100);
  // The Exif header is right but no TIFF structure follows it, so there is nothing to adapt and
  // the result is empty.
  EXPECT_FALSE(AdaptExifForCopy(Bytes(std::string_view("Exif\0\0garbage", 13)), 1, 1).has_value());
}

// An Orientation entry of five values stored at offset 0 (a file of the fuzzing campaign):
// writing 1 through it once overwrote the byte-order mark. The copy rewrites the entry
// itself and touches nothing else.
TEST_F(ExifTest, OrientationIsWrittenOnlyThroughItsOwnEntry) {
  const std::vector<std::uint8_t> body =
      ReadBytes(fs::path(QUINTARO_FUZZ_DIR) / "regressions" / "exif" /
                "exif_adapt_orientation_overwrites_header.min.tiff");
  // The stored file is a bare TIFF structure, so it gets the Exif header that AdaptExifForCopy
  // expects at the front of a segment's payload.
  std::vector<std::uint8_t> payload = Bytes(std::string_view("Exif\0\0", 6));
  payload.insert(payload.end(), body.begin(), body.end());
  const auto adapted = AdaptExifForCopy(payload, 40, 30);
  ASSERT_TRUE(adapted.has_value());
  // The entry is rewritten where it stands, so the block keeps its length. The 18 bytes compared
  // next are the Exif header (6), the TIFF header (8), the entry count (2) and the tag (2).
  ASSERT_EQ(adapted->size(), payload.size());
  // Headers, the entry count and the tag stay; the entry's type, count and value change,
  // and the link to a second directory is cut.
  EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + 18, adapted->begin()));
  WriteBytes(Path("copy.tif"), std::vector<std::uint8_t>(adapted->begin() + kExifHeaderSize, adapted->end()));
  const auto exif = ReadExif(Path("copy.tif"));
  ASSERT_TRUE(exif.has_value());
  EXPECT_EQ(exif->orientation, 1);
}

}  // namespace
}  // namespace quintaro
