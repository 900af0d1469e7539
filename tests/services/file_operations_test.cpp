/*
 * Checks the file helpers against real files in temporary folders: derived names, raw and OpenEXR
 * detection, sizes, picture dimensions, the write probe, copying, checksums and running a program.
 * Failures matter as much as results here, since callers tell them apart by a return value of -1,
 * by the exception type or by how a process ended. Several tests also list the folder or reread a
 * file afterwards, to show that a failed call left nothing behind.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "services/files/file_operations.h"
#include "fake_tool.h"
#include "raw_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FolderEntries;
using testing_support::TempFolder;
using testing_support::TempHome;

TEST(FileNames, WorkingJpegRotatedCopyAndExtensions) {
  TempFolder folder;
  const fs::path photos = folder / "My Photos";
  fs::create_directories(photos);

  EXPECT_EQ(TFileOperations::JpgFileName(photos / "b.JPEG"), photos / "b.JPEG");
  EXPECT_EQ(TFileOperations::JpgFileName(photos / "b.jpg"), photos / "b.jpg");
  EXPECT_FALSE(fs::exists(photos / "Quintaro"));  // a JPEG needs no sidecar folder
  // A raw file keeps its whole name in front of ".jpg", so "b.nef" and "b.dng" would not end up
  // sharing one working JPEG.
  EXPECT_EQ(TFileOperations::JpgFileName(photos / "b.nef"), photos / "Quintaro" / "b.nef.jpg");
  // The folder was absent before the previous call, so asking for a raw file's working name is
  // what creates it.
  EXPECT_TRUE(fs::is_directory(photos / "Quintaro"));
  EXPECT_EQ(TFileOperations::JpgFileName(photos / "IMG_1.CR2"), photos / "Quintaro" / "IMG_1.CR2.jpg");

  EXPECT_EQ(TFileOperations::RotatedFileName(photos / "b.jpg"), photos / "Quintaro" / "b_rotated.jpg");
  // Only the last extension is split off, so the inner dot of "a.b" survives and the suffix lands
  // before ".tif".
  EXPECT_EQ(TFileOperations::RotatedFileName(photos / "a.b.tif"), photos / "Quintaro" / "a.b_rotated.tif");

  struct Case {
    fs::path name;
    std::string extension;
    fs::path expected;
  };
  // An empty extension also drops the dot. In "/p.d/noext" the only dot belongs to the folder, so
  // the extension is appended and nothing is cut.
  const Case cases[] = {
      {"x.tif", "jpeg", "x.jpeg"},
      {"x.tif", "", "x"},
      {"/p/a.b.c", "txt", "/p/a.b.txt"},
      {"/p/noext", "jpg", "/p/noext.jpg"},
      {"/p.d/noext", "jpg", "/p.d/noext.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFileOperations::ReplaceExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(FileNames, RawAndOpenExrByTheWholeExtension) {
  struct Case {
    const char* name;
    bool raw;
  };
  // The false cases guard against loose matching: "a.cr" and "a.dngx" are shorter or longer than a
  // raw extension, "a.nef.jpg" has one in the middle, "/raw.dng/a" has it on a folder, and ".dng"
  // is a hidden file's name without an extension.
  const Case cases[] = {
      {"a.NEF", true},   {"a.dng", true},    {"/x/y/IMG_1.Cr2", true}, {"a.sr", true},
      {"a.x3f", true},   {"a.jpg", false},   {"a", false},              {"/raw.dng/a", false},
      {"a.cr", false},   {"a.ar", false},    {"a.r", false},            {"a.nef.jpg", false},
      {"a.dngx", false}, {".dng", false},    {"a.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TFileOperations::FileIsRAW(c.name), c.raw) << c.name;
  EXPECT_TRUE(TFileOperations::FileIsEXR("/a/b.EXR"));
  EXPECT_TRUE(TFileOperations::FileIsEXR("b.exr"));
  EXPECT_FALSE(TFileOperations::FileIsEXR("b.exr.jpg"));
  EXPECT_FALSE(TFileOperations::FileIsEXR("b.ex"));
}

TEST(FileOperations, EditorFoldersFollowTheDataHome) {
  TempHome home;
  const fs::path data = home.data() / "Tarvolt" / "Quintaro";
  EXPECT_EQ(TFileOperations::GetProgramDataDirectory(), data);
  EXPECT_EQ(TFileOperations::GetTemp(), data / "temp");
  EXPECT_EQ(TFileOperations::GetTemplatesDirectory(), data / "templates");
  EXPECT_FALSE(fs::exists(data));  // nothing is created by naming it
}

TEST(FileOperations, SizesAreSixtyFourBit) {
  TempFolder folder;
  const fs::path big = folder / "big.raw";
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // 5 GiB is 5368709120 bytes; cut to 32 bits it would read as 1073741824, a believable but
    // wrong 1 GiB.
    ASSERT_EQ(::ftruncate(fd, std::int64_t{5} << 30), 0);  // sparse: takes no disk space
    ::close(fd);
  }
  EXPECT_EQ(TFileOperations::GetFileSize(big), std::int64_t{5} << 30);
  EXPECT_EQ(TFileOperations::FileSize(big), std::int64_t{5} << 30);
  WriteFileAtomically(folder / "small", "12345");
  EXPECT_EQ(TFileOperations::FileSize(folder / "small"), 5);
  EXPECT_EQ(TFileOperations::FileSize(folder / "missing"), -1);
  EXPECT_EQ(TFileOperations::GetFileSize(folder / "missing"), -1);
  // A folder counts as having no size, the same as a missing file, and does not raise.
  EXPECT_EQ(TFileOperations::GetFileSize(folder.path()), -1);
}

TEST(FileOperations, PictureSizeAndExifRotation) {
  TempFolder folder;
  struct Case {
    int orientation;
    int degrees;
  };
  // The degrees run counterclockwise: Exif orientation 6 needs a quarter turn clockwise, hence
  // 270, and 8 gives 90. Orientation 2 is a mirror image without a turn, so it yields 0.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 180}, {6, 270}, {8, 90}};
  for (const Case& c : cases) {
    const fs::path file = folder / ("o" + std::to_string(c.orientation) + ".jpg");
    testing_support::WriteJpegWithExif(file, 8, 6, c.orientation, 0, 0);
    EXPECT_EQ(TFileOperations::GetRotationAngleFromExifData(file), c.degrees) << c.orientation;
    EXPECT_EQ(TFileOperations::GetImageSize(file), (PictureSize{8, 6}));  // no Exif size: the header's
  }
  EXPECT_EQ(TFileOperations::GetRotationAngleFromExifData(folder / "missing.jpg"), 0);

  // The size recorded in Exif wins over the 8 by 6 pixels really in the file, and orientation 6
  // does not swap width and height.
  testing_support::WriteJpegWithExif(folder / "exif.jpg", 8, 6, 6, 4000, 3000);
  EXPECT_EQ(TFileOperations::GetImageSize(folder / "exif.jpg"), (PictureSize{4000, 3000}));
  testing_support::WritePicture(folder / "plain.png", 5, 7);
  EXPECT_EQ(TFileOperations::GetImageSize(folder / "plain.png"), (PictureSize{5, 7}));
  // The file opens with the JPEG start marker but holds no picture, so the size must end in an
  // error and not in made-up numbers.
  WriteFileAtomically(folder / "broken.jpg", "\xFF\xD8 not really");
  EXPECT_THROW(TFileOperations::GetImageSize(folder / "broken.jpg"), ImageError);
}

TEST(FileOperations, WriteableFolderProbe) {
  TempFolder folder;
  EXPECT_TRUE(TFileOperations::IsDirectoryWriteable(folder.path()));
  EXPECT_TRUE(FolderEntries(folder.path()).empty());  // the probe is gone again
  EXPECT_FALSE(TFileOperations::IsDirectoryWriteable(folder / "missing"));
  // The probe works with a file of this name. If one with content is already there, the folder is
  // reported as not writeable and the user's bytes stay untouched.
  WriteFileAtomically(folder / "chk.tmp", "the user's");
  EXPECT_FALSE(TFileOperations::IsDirectoryWriteable(folder.path()));
  EXPECT_EQ(ReadWholeFile(folder / "chk.tmp"), "the user's");

  // The empty probe a killed process left behind does not make the folder read-only.
  TempFolder left;
  WriteFileAtomically(left / "chk.tmp", "");
  EXPECT_TRUE(TFileOperations::IsDirectoryWriteable(left.path()));
  EXPECT_TRUE(FolderEntries(left.path()).empty());
}

TEST(FileOperations, CopyIsCompleteAndNeverLeavesAHalfFile) {
  TempFolder folder;
  std::string content;
  // The bytes repeat every 251 places, a prime, so a lost or doubled block of a power-of-two size
  // shifts the pattern and shows in the comparison. The product stays below 2^32 for every i here.
  for (unsigned i = 0; i < 300000; ++i) content.push_back(static_cast<char>(i * 7919u % 251u));
  WriteFileAtomically(folder / "source.qtp", content);
  WriteFileAtomically(folder / "target.qtp", "old template");

  TFileOperations::CopyFile(folder / "source.qtp", folder / "target.qtp");
  EXPECT_EQ(ReadWholeFile(folder / "target.qtp"), content);
  TFileOperations::CopyFile(folder / "source.qtp", folder / "new.qtp");
  EXPECT_EQ(ReadWholeFile(folder / "new.qtp"), content);

  // The old content is put back first, so the check after the three failing copies can tell
  // whether any of them touched the target.
  WriteFileAtomically(folder / "target.qtp", "old template");
  // A source that can't be opened raises TFileOpenError; trouble after that, in reading or in
  // creating the target, raises TFileCreateError.
  EXPECT_THROW(TFileOperations::CopyFile(folder / "missing", folder / "target.qtp"), TFileOpenError);
  // A source that fails while being read (a folder) ends in an error, not a short copy.
  fs::create_directories(folder / "a folder");
  EXPECT_THROW(TFileOperations::CopyFile(folder / "a folder", folder / "target.qtp"), TFileCreateError);
  EXPECT_THROW(TFileOperations::CopyFile(folder / "source.qtp", folder / "no" / "such.qtp"),
               TFileCreateError);
  EXPECT_EQ(ReadWholeFile(folder / "target.qtp"), "old template");
  // The exact listing shows that no temporary file was left and that the folder "no" was not
  // created for the failed copy.
  EXPECT_EQ(FolderEntries(folder.path()),
            (std::vector<std::string>{"a folder", "new.qtp", "source.qtp", "target.qtp"}));
  try {
    TFileOperations::CopyFile(folder / "missing", folder / "x");
  } catch (const TFileOpenError& error) {
    EXPECT_STREQ(error.what(), "Error: Can't open file!");
  }
}

TEST(FileOperations, Md5IsThirtyTwoUpperCaseDigits) {
  TempFolder folder;
  WriteFileAtomically(folder / "fox.txt", "The quick brown fox jumps over the lazy dog");
  WriteFileAtomically(folder / "empty", "");
  EXPECT_EQ(TFileOperations::MD5(folder / "fox.txt"), "9E107D9D372BB6826BD81D3542A419D6");
  // An empty file has a digest of its own; only a file that can't be opened raises.
  EXPECT_EQ(TFileOperations::MD5(folder / "empty"), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_THROW(TFileOperations::MD5(folder / "missing"), TFileOpenError);
}

TEST(FileOperations, ExecuteReportsHowTheProgramEnded) {
  TempFolder folder;
  testing_support::FakeTool tool(folder.path(), "tool");
  tool.SetExitCode(4);
  tool.SetError("bad input");
  const ProcessResult failed =
      TFileOperations::Execute(tool.program(), {"-i", "a b.exr"}, folder.path(), true, 10s);
  EXPECT_EQ(failed.exitCode, 4);
  EXPECT_EQ(failed.standardError, "bad input");
  // The argument with a space arrives as one piece, so arguments reach the program without being
  // split by a shell.
  EXPECT_EQ(tool.Calls(), (std::vector<std::vector<std::string>>{{"-i", "a b.exr"}}));

  tool.SetExitCode(0);
  // Five seconds is well beyond the 3 s limit below, so the test fails if either the timed-out
  // call or the one that doesn't wait sits through the whole delay.
  tool.SetDelay("5");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TFileOperations::Execute(tool.program(), {}, {}, true, 100ms).end, ProcessEnd::TimedOut);
  const ProcessResult running = TFileOperations::Execute(tool.program(), {}, {}, false);
  // Without waiting there is no exit code yet, and -1 stands for that.
  EXPECT_EQ(running.exitCode, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(TFileOperations::Execute(folder / "missing", {}, {}, false).end, ProcessEnd::NotStarted);
  EXPECT_EQ(TFileOperations::Execute(folder / "missing", {}, {}, true).end, ProcessEnd::NotStarted);
}

}  // namespace
}  // namespace quintaro
