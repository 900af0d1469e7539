/*
 * Checks reading and writing picture metadata through ExifTool, mostly against a fake tool that
 * records its command lines and answers with preset output, error text and exit codes. A read
 * returns a tag map or throws ProcessFailure to its caller, while a write goes into a
 * TMetadataWriteQueue and is done only once WaitUntilIdle returns true. Checks on calls, log lines
 * and reported failures therefore follow that wait. The last test runs the installed exiftool and
 * reads back what it wrote.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "services/exiftool/exiftool_metadata.h"
#include "services/files/file_operations.h"
#include "services/exiftool/metadata_write_queue.h"
#include "services/settings/qv_settings.h"
#include "fake_exiftool.h"
#include "fake_tool.h"
#include "raw_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeExifTool;
using testing_support::FolderEntries;
using testing_support::TempHome;
using Calls = std::vector<std::vector<std::string>>;

// Covers what the parser must cope with: group headings between the tags, a tag name too long for
// the column so that its colon shifts, and Focal Length and Make each given twice with different
// values.
const char* const kGroupedOutput =
    "---- ExifTool ----\n"
    "ExifTool Version Number         : 12.57\n"
    "---- File ----\n"
    "File Name                       : b.jpg\n"
    "---- EXIF ----\n"
    "Make                            : NIKON CORPORATION\n"
    "Camera Model Name               : NIKON D610\n"
    "Exposure Time                   : 1/125\n"
    "Create Date                     : 2021:06:01 10:11:12\n"
    "Focal Length                    : 50.0 mm\n"
    "---- XMP ----\n"
    "Rating                          : 3\n"
    "---- Composite ----\n"
    "Aperture                        : 8.0\n"
    "Shutter Speed                   : 1/125\n"
    "Focal Length                    : 50.0 mm (35 mm equivalent: 75.0 mm)\n"
    "A Maker Note Tag Name Longer Than Thirty-Two : yes\n"
    "Make                            : a second make\n";

TEST(ExifToolOutput, ParsedByGroupWithFirstNameWinningAndUnitsCompleted) {
  const TMetadataMap map = ParseExifToolOutput(kGroupedOutput);
  EXPECT_EQ(map.Value("ExifTool Version Number"), "12.57");
  EXPECT_EQ(map.Value("Make"), "NIKON CORPORATION");
  // The value has colons of its own, so a line is split at its first colon only.
  EXPECT_EQ(map.Value("Create Date"), "2021:06:01 10:11:12");
  // The report says "1/125" and "8.0"; the parser adds the seconds and the "f/". Focal Length
  // already has its unit, and its first value wins over the longer Composite one.
  EXPECT_EQ(map.Value("Shutter Speed"), "1/125 s");
  EXPECT_EQ(map.Value("Aperture"), "f/8.0");
  EXPECT_EQ(map.Value("Focal Length"), "50.0 mm");
  EXPECT_EQ(map.Value("A Maker Note Tag Name Longer Than Thirty-Two"), "yes");
  EXPECT_FALSE(map.Contains("---- EXIF ----"));
  // Thirteen tag lines, less the second Focal Length and the second Make. The five group headings
  // are not entries.
  EXPECT_EQ(map.Size(), 11u);
  EXPECT_EQ(map.Entries().front().first, "ExifTool Version Number");  // ExifTool's order

  // Values that already carry "s" or "f/" must not get it twice, while the bare 35 gets its "mm".
  const TMetadataMap units = ParseExifToolOutput(
      "Shutter Speed : 2 s\nAperture : f/2.8\nFocal Length : 35\n");
  EXPECT_EQ(units.Value("Shutter Speed"), "2 s");
  EXPECT_EQ(units.Value("Aperture"), "f/2.8");
  EXPECT_EQ(units.Value("Focal Length"), "35 mm");
  EXPECT_TRUE(ParseExifToolOutput("").Empty());
  // The carriage return of a Windows line end is not part of the value, and the bytes are decoded
  // as UTF-8.
  EXPECT_EQ(ParseExifToolOutput("Comment : a \xc5\xbc\r\n").Value("Comment"), QString::fromUtf8("a \xc5\xbc"));
}

TEST(ExifToolRead, RunsFromStandardOutputAndWritesNothingBesideThePicture) {
  FakeExifTool fake;
  // A name with a leading dash, a blank and quotes: it would be taken for an option without the
  // "--" before it, and would be split if a shell were involved.
  const fs::path picture = fake.photos / "-b \"1\".jpg";
  WriteFileAtomically(picture, "jpeg");
  // A text file with the picture's stem, which a read that put its report beside the picture under
  // that name would overwrite.
  WriteFileAtomically(fake.photos / "-b \"1\".txt", "the user's notes");
  fake.tool.SetOutput(kGroupedOutput);

  const TMetadataMap map = TFileOperations::GetExifData(picture);
  EXPECT_EQ(map.Value("Shutter Speed"), "1/125 s");
  EXPECT_EQ(fake.tool.Calls(), (Calls{{"-g", "--", picture.string()}}));
  EXPECT_EQ(ReadWholeFile(fake.photos / "-b \"1\".txt"), "the user's notes");
  EXPECT_EQ(FolderEntries(fake.photos), (std::vector<std::string>{"-b \"1\".jpg", "-b \"1\".txt"}));
}

TEST(ExifToolRead, FailureCarriesTheToolsErrorOutput) {
  FakeExifTool fake;
  fake.tool.SetError("Error: File not found - x.jpg\n");
  fake.tool.SetExitCode(1);
  try {
    TFileOperations::GetExifData(fake.photos / "x.jpg");
    FAIL() << "a failed read passed";
  } catch (const ProcessFailure& failure) {
    // The message joins the exit code with the tool's error output, whose final line break is
    // trimmed.
    EXPECT_EQ(std::string(failure.what()), "ExifTool failed with exit code 1: Error: File not found - x.jpg");
  }
  // A tool that cannot be started ends in the same exception type as one that ran and failed, so
  // callers need one handler.
  TQVSettings().WriteTextSetting(TextSettingId::ExifToolPath, "/no/such/exiftool");
  EXPECT_THROW(TFileOperations::GetExifData(fake.photos / "x.jpg"), ProcessFailure);
}

TEST(ExifToolRead, AReportPastTheLimitIsRefused) {
  FakeExifTool fake;
  // The padding is only line ends, so a report cut at the limit would still hold every tag and
  // parse well. The test passes only if the size itself is refused.
  fake.tool.SetOutput(kGroupedOutput + std::string(kExifToolOutputLimit, '\n'));
  try {
    TFileOperations::GetExifData(fake.photos / "x.jpg");
    FAIL() << "a cut report was read";
  } catch (const ProcessFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("larger than"), std::string::npos) << failure.what();
  }
}

TEST(ExifToolWrite, CommandLineCarriesEachValueAsOneArgumentCutOnACharacter) {
  FakeExifTool fake;
  const fs::path picture = fake.photos / "a b.nef";
  // 254 bytes plus a three-byte character make 257. A cut at 255 would keep one byte of that
  // character, so the whole character goes and 254 bytes remain.
  std::string longComment(254, 'x');
  longComment += "\xe2\x82\xac";  // a three-byte character across the 255-byte limit
  TFileOperations::SetExifData(picture, 3, QString::fromUtf8("tag \"one\", -o /tmp"),
                               QString::fromUtf8(longComment));
  // SetExifData only puts the write into the shared queue; the fake has no complete call to show
  // before the queue is idle.
  ASSERT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(10s));
  // Quotes, the comma and "-o /tmp" stay inside the keywords argument, so no part of the user's
  // text can become an option. The picture comes last, after "--".
  EXPECT_EQ(fake.tool.Calls(), (Calls{{"-Rating=3", "-keywords=tag \"one\", -o /tmp",
                                       "-usercomment=" + std::string(254, 'x'),
                                       "-codedcharacterset=utf8", "-sep", ", ", "-F",
                                       "-overwrite_original", "--", picture.string()}}));
}

TEST(ExifToolWrite, Utf8IsCutOnlyBetweenCharacters) {
  const std::string zet = "\xc5\xbc";       // two bytes
  const std::string euro = "\xe2\x82\xac";  // three bytes
  const std::string clef = "\xf0\x9d\x84\x9e";  // four bytes
  EXPECT_EQ(CutUtf8("abc", 3), "abc");
  EXPECT_EQ(CutUtf8("abcd", 3), "abc");
  EXPECT_EQ(CutUtf8("a" + zet, 2), "a");
  EXPECT_EQ(CutUtf8("a" + zet, 3), "a" + zet);
  // Two characters take six bytes. The limit of 5 falls inside the second, so only the first three
  // bytes stay.
  EXPECT_EQ(CutUtf8(euro + euro, 5), euro);
  // A first character longer than the limit leaves an empty text, not a broken byte sequence.
  EXPECT_EQ(CutUtf8(clef + "x", 3), "");
  EXPECT_EQ(CutUtf8(clef + "x", 4), clef);
  std::string many;
  for (int i = 0; i < 200; ++i) many += zet;
  // 200 two-byte characters are 400 bytes. The limit of 255 is odd, so 127 whole characters fit,
  // which is 254 bytes.
  EXPECT_EQ(CutUtf8(many, kMetadataTextLimit).size(), 254u);
}

TEST(ExifToolWrite, QueueRunsOneAtATimeAndKeepsOnlyTheNewestWaitingWrite) {
  FakeExifTool fake;
  // Has to come before the first Write: the held call keeps the queue busy, so the following
  // writes really wait and can replace each other.
  fake.tool.HoldCalls();
  TMetadataWriteQueue queue;
  const fs::path a = fake.photos / "a.jpg", b = fake.photos / "b.jpg";
  queue.Write(a, 1, "", "");
  ASSERT_TRUE(fake.tool.WaitUntilHeld(10s));  // the first write is running now, and waits
  queue.Write(b, 5, "", "");
  queue.Write(a, 2, "", "");
  queue.Write(a, 3, "", "");  // replaces the waiting rating 2
  // The writes waiting are b with 5 and a with 3. The bound holds whether or not the running write
  // is counted too.
  EXPECT_GE(queue.PendingCount(), 2);
  fake.tool.Release();
  ASSERT_TRUE(queue.WaitUntilIdle(10s));
  const Calls calls = fake.tool.Calls();
  // The running write of rating 1 is not replaced although it is for the same picture; only the
  // waiting rating 2 disappears. Four writes thus make three calls.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].front(), "-Rating=1");
  EXPECT_EQ(calls[0].back(), a.string());
  EXPECT_EQ(calls[1].front(), "-Rating=5");
  EXPECT_EQ(calls[1].back(), b.string());
  EXPECT_EQ(calls[2].front(), "-Rating=3");
  EXPECT_EQ(calls[2].back(), a.string());
}

TEST(ExifToolWrite, AFailedWriteIsLoggedWithItsErrorOutput) {
  FakeExifTool fake;
  fake.tool.SetExitCode(2);
  fake.tool.SetError("Error: Not a valid JPEG");
  std::vector<std::string> logged;
  std::mutex lock;
  // The queue may log from its own thread, so the lines are collected under a lock.
  SetLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> guard(lock);
    logged.push_back(line);
  });
  TMetadataWriteQueue queue;
  std::string reported;
  queue.SetFailureHandler([&](const fs::path&, const std::string& message) { reported = message; });
  queue.Write(fake.photos / "a.jpg", 4, "k", "c");
  ASSERT_TRUE(queue.WaitUntilIdle(10s));
  // The sink holds references to this test's locals and has to be taken out before they end.
  SetLogSink({});
  EXPECT_NE(reported.find("exit code 2: Error: Not a valid JPEG"), std::string::npos) << reported;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged.front(), reported);
}

TEST(ExifToolWrite, ARunThatThrowsIsReportedAndTheQueueGoesOn) {
  std::vector<std::string> ran;
  std::mutex lock;
  // This function stands in for starting a process. It notes the name before it throws, so ran
  // also lists the failing commands. The two exceptions share no base below std::exception, and
  // the guard is released by unwinding before the failure handler takes the same lock.
  TMetadataWriteQueue queue([&](ProcessOptions command) -> ProcessResult {
    std::lock_guard<std::mutex> guard(lock);
    ran.push_back(command.arguments.at(0));
    if (command.arguments[0] == "a") throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    if (command.arguments[0] == "b") throw std::bad_alloc();
    ProcessResult result;
    result.end = ProcessEnd::Exited;
    result.exitCode = 0;
    return result;
  });
  std::vector<std::string> reported;
  queue.SetFailureHandler([&](const fs::path& picture, const std::string&) {
    std::lock_guard<std::mutex> guard(lock);
    reported.push_back(picture.filename().string());
  });
  for (const char* name : {"a", "b", "c"}) {
    ProcessOptions command;
    // Never started, as the function given to the queue only looks at the arguments.
    command.program = "true";
    command.arguments = {name};
    queue.Enqueue(fs::path("/photos") / name, command);
  }
  ASSERT_TRUE(queue.WaitUntilIdle(10s));
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  // Both throwing runs reach the failure handler, and "c" still ran after them: an exception ends
  // one command, not the queue.
  EXPECT_EQ(reported, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(queue.PendingCount(), 0);
}

TEST(ExifToolSmoke, DebiansExifToolWritesWhatItReadsBack) {
  if (!fs::exists("/usr/bin/exiftool")) GTEST_SKIP() << "exiftool is not installed";
  TempHome home;  // the settings fall back to /usr/bin/exiftool
  const fs::path photos = home.path() / "photos";
  fs::create_directories(photos);
  // The leading dash and the blank check the "--" and the single path argument against the real
  // tool.
  const fs::path picture = photos / "-a b.jpg";
  testing_support::WritePicture(picture, 16, 12);

  TFileOperations::SetExifData(picture, 4, QString::fromUtf8("one, zwei \xc5\xbc"),
                               QString::fromUtf8("hello \"world\""));
  ASSERT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(30s));
  const TMetadataMap map = TFileOperations::GetExifData(picture);
  EXPECT_EQ(map.Value("Rating"), "4");
  // The write splits the text at ", " into two keywords, and ExifTool prints a list joined by ",
  // ", so the same text comes back.
  EXPECT_EQ(map.Value("Keywords"), QString::fromUtf8("one, zwei \xc5\xbc"));
  EXPECT_EQ(map.Value("User Comment"), "hello \"world\"");
  EXPECT_EQ(map.Value("Image Width"), "16");
  EXPECT_EQ(map.Value("File Name"), "-a b.jpg");
  // -overwrite_original keeps ExifTool from leaving its "_original" backup in the folder.
  EXPECT_EQ(FolderEntries(photos), std::vector<std::string>{"-a b.jpg"});
  EXPECT_THROW(TFileOperations::GetExifData(photos / "missing.jpg"), ProcessFailure);
}

}  // namespace
}  // namespace quintaro
