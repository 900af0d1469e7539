// Opening pictures that are broken, odd or awkwardly named in the editor: a valid one
// opens; a broken one says so naming the file, leaves the picture on screen as it was and
// writes nothing beside the broken file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/image_fixture_writers.h"
#include "preview_window_fixture.h"
#include "raw_test_files.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::PreviewWindow;
using BrokenPictures = PreviewWindow;

// A ramp across, a ramp down and one constant channel. At 40 x 30, the size used here, the ramps
// end at 6 * 39 = 234 and 8 * 29 = 232, so neither wraps round.
Bitmap Colours(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = picture.Row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(6 * x);
      pixel[1] = static_cast<std::uint8_t>(8 * y);
      pixel[2] = 128;
    }
  return picture;
}

// The remainder keeps each sample in eight bits: x = 39, y = 29, c = 2 gives 195 + 203 + 120 =
// 518, which becomes 6.
unsigned Sample(int x, int y, int c) { return static_cast<unsigned>((x * 5 + y * 7 + c * 60) % 256); }

// The first `keep` of every hundred bytes of the file stay.
void CutShort(const fs::path& file, int keep) {
  // The bytes must be in memory first, since opening the stream with trunc empties the file.
  const std::string bytes = ReadWholeFile(file);
  // Multiplying before dividing keeps the fraction: 1001 bytes at 50 leave 500. The stream is a
  // temporary, so the file is flushed and closed when this statement ends.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size() * keep / 100));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the lowest bit first; it starts
// from all ones and is inverted at the end.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
    // mixed in just for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first: 100000 is 0x000186A0 and becomes the bytes
// 00 01 86 A0.
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A PNG whose header claims width x height, followed by a scrap of picture data.
void WriteClaimingPng(const fs::path& file, std::uint32_t width, std::uint32_t height) {
  // The length counts the data alone, while the checksum covers type and data. With both correct,
  // the claimed size and the scrap of picture data are what a reader stumbles over.
  auto chunk = [](const std::string& type, const std::string& data) {
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
  };
  // The explicit length is needed because the literal holds zero bytes, where a plain conversion
  // to a string would stop. With it the header has the 4 + 4 + 5 = 13 bytes of an IHDR chunk.
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  WriteFileAtomically(file, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                                chunk("IDAT", std::string("\x78\x9c\x63\x60", 4)) + chunk("IEND", ""));
}

// Every file and folder under `folder` with its content.
std::map<fs::path, std::string> Contents(const fs::path& folder) {
  // Two such maps, taken before and after opening a picture, differ when a file was added, removed
  // or changed.
  std::map<fs::path, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries[entry.path()] = entry.is_regular_file() ? ReadWholeFile(entry.path()) : std::string("<folder>");
  return entries;
}

// make writes the picture at the path it is given, whose folder must exist; opens tells whether
// the editor has to take it. The name is a byte string because one of the names is not valid
// UTF-8.
struct PictureCase {
  const char* what;
  std::string name;
  std::function<void(const fs::path&)> make;
  bool opens;
};

std::vector<PictureCase> Cases() {
  // The cases hold copies of this lambda, since they are called after this function has returned;
  // a capture by reference would dangle.
  auto jpeg = [](const fs::path& file) { SaveBitmapAsJpeg(Colours(40, 30), file); };
  return {
      {"zero bytes", "empty.jpg", [](const fs::path& f) { WriteFileAtomically(f, ""); }, false},
      {"truncated JPEG", "cut.jpg", [jpeg](const fs::path& f) { jpeg(f); CutShort(f, 50); }, false},
      {"truncated PNG", "cut.png", [](const fs::path& f) { SaveImageFile(Colours(40, 30), f); CutShort(f, 50); }, false},
      {"truncated TIFF", "cut.tif",
       [](const fs::path& f) {
         // Uncompressed, the pixels alone take 40 * 30 * 3 = 3600 bytes, so what the cut leaves
         // does not depend on how well they compress.
         SaveOptions options;
         options.tiffCompression = TiffCompression::None;
         SaveImageFile(Colours(40, 30), f, options);
         CutShort(f, 50);
       },
       false},
      {"progressive JPEG", "progressive.jpg",
       [](const fs::path& f) { test::WriteJpegFixture(f, 40, 30, 3, false, 90, Sample, true, {}, true); }, true},
      {"CMYK JPEG", "cmyk.jpg", [](const fs::path& f) { test::WriteJpegFixture(f, 40, 30, 4, false, 90, Sample); }, true},
      {"16-bit TIFF", "deep.tif",
       [](const fs::path& f) {
         test::TiffFixture layout;
         layout.width = 40;
         layout.height = 30;
         layout.bits = 16;
         // The factor 257 spreads eight bits over the full sixteen: 0 stays 0 and 255 becomes
         // 65535.
         test::WriteTiffFixture(f, layout, [](int x, int y, int c) { return Sample(x, y, c) * 257; });
       },
       true},
      {"a header claiming 100,000 x 100,000", "huge.png", [](const fs::path& f) { WriteClaimingPng(f, 100000, 100000); },
       false},
      {"a PNG named .jpg", "png-inside.jpg",
       [](const fs::path& f) {
         // The file name is all that tells SaveImageFile the format here, so the PNG is made under
         // its own extension. Renaming, unlike copying, leaves no second file in the case's
         // folder.
         SaveImageFile(Colours(40, 30), f.parent_path() / "made.png");
         fs::rename(f.parent_path() / "made.png", f);
       },
       true},
      {"text named .jpg", "text.jpg", [](const fs::path& f) { WriteFileAtomically(f, "just some words\n"); }, false},
      {"a GIF of many frames", "frames.gif",
       [](const fs::path& f) {
         test::GifFixture layout;
         layout.screenWidth = layout.width = 40;
         layout.screenHeight = layout.height = 30;
         layout.paletteRgb.resize(256 * 3);
         // The cast wraps the 768 palette bytes at 256, so entry 100 gets 300 - 256 = 44, then 45
         // and 46.
         for (std::size_t i = 0; i < layout.paletteRgb.size(); ++i) layout.paletteRgb[i] = static_cast<std::uint8_t>(i);
         layout.moreFrames = 400;
         // The index runs up to 39 + 29 = 68, well inside the palette.
         test::WriteGifFixture(f, layout, [](int x, int y, int) { return static_cast<unsigned>((x + y) % 256); });
       },
       true},
      {"a RAW dcraw rejects", "rejected.nef", [](const fs::path& f) { WriteFileAtomically(f, std::string(4096, 'r')); },
       false},
      {"a broken OpenEXR", "broken.exr",
       [](const fs::path& f) { WriteFileAtomically(f, std::string("\x76\x2f\x31\x01\x02\x00\x00\x00 broken", 15)); }, false},
      {"quotes in the name", "it's \"quoted\".jpg", jpeg, true},
      {"a newline in the name", "two\nlines.jpg", jpeg, true},
      {"a leading '-'", "-rf.jpg", jpeg, true},
      {"bytes that are not UTF-8", "\xff\xfe-\xe9t\xe9.jpg", jpeg, true},
      {"a RAW with a leading '-'", "-v.dng",
       [](const fs::path& f) {
         // The samples take five levels from 3000 to 5000: x = 3, y = 4 gives 12 % 5 = 2 and so
         // 4000.
         testing_support::WriteMosaicDng(f, 64, 48, [](int x, int y) { return 3000 + 500 * ((x * y) % 5); });
       },
       true},
  };
}

class OpenedPictures : public BrokenPictures {
 protected:
  // The text of the newest message box the window shows; every box is closed.
  QString TakeMessage(TfrmMorvanePhotosMain& window) {
    // Pending events run first, so that a message they bring up is found as well.
    QCoreApplication::processEvents();
    QString text;
    // findChildren returns a list of its own, so deleting a box does not disturb the loop. Without
    // a box the text stays empty, which the tests read as no message.
    for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
      text = box->text();
      delete box;
    }
    return text;
  }
};

// One window goes through all the cases, so a broken picture is tried over whatever the last valid
// case left on screen. That is why the state to compare with is read anew in each round.
TEST_F(OpenedPictures, ValidPicturesOpenAndBrokenOnesChangeNothing) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const fs::path good = pictures_ / "a.jpg";
  OpenPicture(window, good);
  ASSERT_EQ(window.State().sFileName, good);
  ASSERT_TRUE(TakeMessage(window).isEmpty());

  int number = 0;
  for (const PictureCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps the files that earlier cases left out of the comparison.
    const fs::path folder = pictures_ / ("case" + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path file = folder / c.name;
    c.make(file);
    const fs::path before = window.State().sFileName;
    const std::string beforeHistory = ReadWholeFile(HistoryFileName(before));
    // Taken after the picture is made, so the picture itself is in both maps and a change to it
    // would show too.
    const auto beforeFiles = Contents(folder);

    WaitForThePreview(window);
    OpenPicture(window, file);
    const QString message = TakeMessage(window);
    if (c.opens) {
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
      // For a picture that needs a working JPEG, sFileName names that JPEG and the chosen file is
      // kept in the other field.
      const fs::path opened = NeedsWorkingJpeg(file) ? window.State().FileNameBeforeChangeingToJPG : window.State().sFileName;
      EXPECT_EQ(opened, file);
      // The history belongs to the file being worked on, which may be the working JPEG, hence
      // sFileName and not the chosen file.
      EXPECT_TRUE(fs::exists(HistoryFileName(window.State().sFileName)));
      continue;
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("The file can not be opened. Sorry."))) << message.toStdString();
    // The name is decoded as Qt decodes file names, so that it can be compared with the text of
    // the message.
    EXPECT_TRUE(message.contains(QFile::decodeName(QByteArray::fromStdString(c.name)))) << message.toStdString();
    EXPECT_EQ(window.State().sFileName, before);
    EXPECT_TRUE(window.State().CanStartEffects);
    EXPECT_EQ(ReadWholeFile(HistoryFileName(before)), beforeHistory);
    EXPECT_EQ(Contents(folder), beforeFiles) << "something was written beside the broken picture";
  }
}

TEST_F(OpenedPictures, AFolderThatTakesNoFilesIsRefusedNamingTheProblem) {
  // A read-only folder does not stop root: there a folder standing where the writability
  // probe would be written makes the folder take no files.
  const bool root = ::geteuid() == 0;
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  OpenPicture(window, pictures_ / "a.jpg");
  const fs::path folder = pictures_ / "read-only";
  fs::create_directories(folder);
  SaveBitmapAsJpeg(Colours(40, 30), folder / "b.jpg");
  if (root)
    fs::create_directory(folder / "chk.tmp");
  else
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  WaitForThePreview(window);
  OpenPicture(window, folder / "b.jpg");
  const QString message = TakeMessage(window);
  // Write permission comes back before the checks, because files cannot be removed from a folder
  // without it.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(message.startsWith(QStringLiteral("The file can not be opened. Sorry."))) << message.toStdString();
  EXPECT_EQ(window.State().sFileName, pictures_ / "a.jpg");
  // As root the folder holds b.jpg and the chk.tmp folder, otherwise b.jpg alone; anything the
  // refused opening left behind would raise the count.
  EXPECT_EQ(Contents(folder).size(), root ? 2u : 1u);
}

}  // namespace
}  // namespace quintaro
