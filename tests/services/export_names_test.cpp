/*
 * Checks the names an export gives its files: the stem built from settings and metadata, the
 * cleaning of any text into a plain file name, the dated subfolder and the search for a free path.
 * ExportFileName returns a name without a folder, while FreeExportPath takes a folder and a name
 * and returns a path that nothing occupies. Metadata comes from a lambda, so no tool runs, and
 * only the free-path test touches the disk.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/atomic_file.h"
#include "services/export/export_names.h"
#include "services/export/plain_file_name.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TMetadataMap Tags(std::initializer_list<std::pair<const char*, std::string>> tags) {
  TMetadataMap map;
  for (const auto& [name, value] : tags) map.Add(QString::fromUtf8(name), QString::fromStdString(value));
  return map;
}

TEST(ExportNames, NamesFromTheSettingsAndTheMetadata) {
  struct Case {
    const char* what;
    TFileNameChanges changes;
    const char* prefix;
    const char* suffix;
    TExportFormat format;
    const char* source;
    int k;
    TMetadataMap tags;
    bool unreadable;
    std::string expected;
  };
  using enum TFileNameChanges;
  using enum TExportFormat;
  // Far longer than a file name may be. The stem is cut to kMaxExportStemBytes, which leaves room
  // for ".jpeg" within kMaxFileNameBytes.
  const std::string longDate(10000, '7');
  // Colons and both kinds of slash in a date become dashes, so "2014:05:17 13:45:12" gives
  // "2014-05-17 13-45-12". An empty or unreadable date falls back to the source's own stem, but a
  // date of zeros is used as it is. With the prefix "../\x01p" the dots shrink to one, the slash
  // becomes "_" and the control character vanishes: "._pa.png". In the suffix "/../x" the slash
  // becomes "_" and the part after the dots gives way to the extension: "a_.jpeg".
  const Case cases[] = {
      {"numbered 1", fncNumberInABatch, "trip_", "", exfPNG, "x.jpg", 1, {}, false, "trip_1.png"},
      {"numbered 2", fncNumberInABatch, "trip_", "", exfPNG, "y.jpg", 2, {}, false, "trip_2.png"},
      {"numbered 3", fncNumberInABatch, "trip_", "", exfPNG, "z.jpg", 3, {}, false, "trip_3.png"},
      {"create date", fncDateAndTimeFromExifData, "", "", exfJPEG, "a.jpg", 1,
       Tags({{"Create Date", "2014:05:17 13:45:12"}}), false, "2014-05-17 13-45-12.jpeg"},
      {"no date keeps the own name", fncDateAndTimeFromExifData, "", "", exfJPEG, "beach.jpg", 1,
       Tags({{"Create Date", ""}}), false, "beach.jpeg"},
      {"file creation date when Create Date is empty", fncDateAndTimeFromExifData, "", "", exfJPEG, "a.jpg", 1,
       Tags({{"Create Date", ""}, {"File Creation Date/Time", "2015:01:02 03:04:05+01:00"}}), false,
       "2015-01-02 03-04-05+01-00.jpeg"},
      {"zero date", fncDateAndTimeFromExifData, "", "", exfJPEG, "a.jpg", 1,
       Tags({{"Create Date", "0000:00:00 00:00:00"}}), false, "0000-00-00 00-00-00.jpeg"},
      {"slashes in the date", fncDateAndTimeFromExifData, "", "", exfTIFF, "a.jpg", 1,
       Tags({{"Create Date", "2014/05/17 1\\2"}}), false, "2014-05-17 1-2.tiff"},
      {"unreadable metadata keeps the own name", fncDateAndTimeFromExifData, "", "", exfJPEG, "a b.png", 1, {},
       true, "a b.jpeg"},
      {"the suffix's dot is the extension's", fncDontChange, "", ".small", exfJPEG, "name.jpg", 1, {}, false,
       "name.jpeg"},
      {"suffix climbing out", fncDontChange, "", "/../x", exfJPEG, "a.jpg", 1, {}, false, "a_.jpeg"},
      {"prefix with a separator and a control character", fncDontChange, "../\x01p", "", exfPNG, "a.jpg", 1, {},
       false, "._pa.png"},
      {"huge date", fncDateAndTimeFromExifData, "", "", exfJPEG, "a.jpg", 1, Tags({{"Create Date", longDate}}),
       false, std::string(kMaxExportStemBytes, '7') + ".jpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TExportSettings settings;
    settings.FileNameChanges = c.changes;
    settings.FileNamePrefix = c.prefix;
    settings.FileNameSufix = c.suffix;
    settings.ExportFormat = c.format;
    // Throws as a failed ExifTool read would. ExportFileName has to catch that and fall back to
    // the source's own name, since an exception here would end the test.
    const TMetadataReader reader = [&c](const fs::path&) -> TMetadataMap {
      if (c.unreadable) throw std::runtime_error("exiftool failed");
      return c.tags;
    };
    const fs::path name = ExportFileName(fs::path("/photos") / c.source, settings, c.k, reader);
    EXPECT_EQ(name.string(), c.expected);
    // Whatever the prefix, suffix or metadata hold, the result must stay one path component, or
    // the export could leave its output folder.
    EXPECT_FALSE(name.has_parent_path());
    EXPECT_LE(name.string().size(), kMaxFileNameBytes);
  }
}

TEST(ExportNames, PlainFileNames) {
  // The second argument is the limit in bytes, and the third is the name used when nothing usable
  // is left.
  EXPECT_EQ(PlainFileName("a/b\\c", 255, "x"), "a_b_c");
  // A name of dots alone would mean a folder, so the fallback is taken.
  EXPECT_EQ(PlainFileName("..", 255, "x"), "x");
  // Each run of dots shrinks to one, and a single leading dot stays.
  EXPECT_EQ(PlainFileName("...a....b", 255, "x"), ".a.b");
  EXPECT_EQ(PlainFileName("\n\t\x7f", 255, "x"), "x");
  // Cut on a character boundary: "é" is two bytes.
  EXPECT_EQ(PlainFileName("aé", 2, "x"), "a");
}

TEST(ExportNames, SubfolderFromTheClockWithoutLeadingZeros) {
  // Month, day, hour, minute and second are plain numbers: 9:05:07 on 8 March ends in "3-8-9-5-7",
  // and zero seconds give "0".
  EXPECT_EQ(ExportSubfolderName(QDateTime(QDate(2015, 3, 8), QTime(9, 5, 7))), "2015-3-8-9-5-7");
  EXPECT_EQ(ExportSubfolderName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0))), "2024-12-31-23-59-0");
}

TEST(ExportNames, AnExportNeverReplacesAnyFileInItsFolder) {
  TempFolder folder;
  const fs::path photos = folder / "photos";
  const fs::path out = folder / "out";
  fs::create_directories(photos / "Quintaro" / "Quintaro");
  // A folder, not a file, though its name looks like a picture's; it occupies the name just the
  // same.
  fs::create_directories(out / "folder.jpeg");
  for (const char* name : {"a.jpeg", "a.png", "shot.nef"}) WriteFileAtomically(photos / name, "picture");
  WriteFileAtomically(photos / "Quintaro" / "a.jpeg", "sidecar");
  WriteFileAtomically(photos / "Quintaro" / "Quintaro" / "shot.nef.jpeg", "sidecar of a RAW's working JPEG");
  WriteFileAtomically(out / "old.jpeg", "an earlier export");
  WriteFileAtomically(out / "two.jpeg", "an earlier export");
  WriteFileAtomically(out / "two_2.jpeg", "its second picture of that name");
  // The target does not exist, and fs::exists follows links and would call this name free. The
  // link itself has to count as taken, or an export would write through it.
  fs::create_symlink(folder / "nowhere.jpeg", out / "broken.jpeg");

  struct Case {
    const char* what;
    fs::path folder;
    const char* name;
    fs::path expected;
  };
  // Counting starts at 2 and goes on to the first unused number, so "two.jpeg" and "two_2.jpeg"
  // lead to "two_3.jpeg". The number goes before the last extension only, which turns
  // "shot.nef.jpeg" into "shot.nef_2.jpeg". A file with the same stem but another extension, such
  // as a.png beside a.jpeg, takes no number.
  const Case cases[] = {
      {"a picture read by the export", photos, "a.jpeg", photos / "a_2.jpeg"},
      {"a free name", photos, "b.jpeg", photos / "b.jpeg"},
      {"an earlier export's file", out, "old.jpeg", out / "old_2.jpeg"},
      {"an earlier export's numbered names", out, "two.jpeg", out / "two_3.jpeg"},
      {"a folder of that name", out, "folder.jpeg", out / "folder_2.jpeg"},
      {"a broken link", out, "broken.jpeg", out / "broken_2.jpeg"},
      {"a sidecar file", photos / "Quintaro", "a.jpeg", photos / "Quintaro" / "a_2.jpeg"},
      {"a sidecar of a RAW's working JPEG", photos / "Quintaro" / "Quintaro", "shot.nef.jpeg",
       photos / "Quintaro" / "Quintaro" / "shot.nef_2.jpeg"},
  };
  for (const Case& c : cases) EXPECT_EQ(FreeExportPath(c.folder, c.name), c.expected) << c.what;
}

}  // namespace
}  // namespace quintaro
