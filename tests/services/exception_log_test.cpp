/*
 * Seeds the log file with known bytes, appends through AppendToLog or the installed sink, and
 * compares the lines found on disk afterwards. Tests that touch the file create a TempHome before
 * they first ask for ExceptionLogPath, and those that seed it create its parent folder first. An
 * entry begins with the time it was written, so new entries are matched by their end and only
 * seeded lines are compared whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "services/program/exception_log.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

// Splits at '\n' alone, so a carriage return left in the file stays in the line and shows up in
// comparisons. After the loop start is one past the last '\n', which equals the size only when the
// file is empty or its last line is terminated. Bytes after the last '\n' fail the test and are
// not returned.
std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  const std::string bytes = ReadWholeFile(ExceptionLogPath());
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the last line has no end";
  return lines;
}

std::string Numbered(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "old " + std::to_string(i) + "\n";
  return bytes;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the end.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ExceptionLog, KeepsOneHundredAndOneLinesDroppingOneAtATime) {
  struct Case {
    int before;
    int after;
    const char* first;
  };
  // The limit is 101 lines with the new one. From 100 lines nothing goes, from 101 "old 1" makes
  // room, and from 150 also only "old 1" goes: a longer file stays at its length and is not
  // trimmed down to 101.
  for (const Case c :
       {Case{0, 1, nullptr}, Case{100, 101, "old 1"}, Case{101, 101, "old 2"}, Case{150, 150, "old 2"}}) {
    TempHome home;
    fs::create_directories(ExceptionLogPath().parent_path());
    if (c.before > 0) WriteFileAtomically(ExceptionLogPath(), Numbered(c.before));
    AppendToLog(QStringLiteral("FileLoad done"));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(static_cast<int>(lines.size()), c.after) << c.before;
    // With an empty log the only line is the new entry, whose time is not known here.
    if (c.first) {
      EXPECT_EQ(lines.front(), c.first) << c.before;
    }
    EXPECT_TRUE(EndsWith(lines.back(), ": FileLoad done")) << lines.back();
  }
}

TEST(ExceptionLog, AnEntryStaysOneLineAndWindowsLineEndsCountAsLines) {
  TempHome home;
  fs::create_directories(ExceptionLogPath().parent_path());
  WriteFileAtomically(ExceptionLogPath(), "a\r\nb\r\n");
  AppendToLog(QStringLiteral("Can't open\r\n\"x.jpg\"\nnow"));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a");
  // The carriage return and the line feed each become one blank, hence two blanks before the
  // quoted name and one before "now".
  EXPECT_TRUE(EndsWith(lines[2], ": Can't open  \"x.jpg\" now")) << lines[2];
}

TEST(ExceptionLog, EntryIsShortDateLongTimeInTheUsersLocale) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
  const QLocale german(QLocale::German, QLocale::Germany);
  // The date's short form comes from Qt's locale data, so it is asked for and not spelled out.
  const QString date = german.toString(when.date(), QLocale::ShortFormat);
  EXPECT_EQ(LogEntry(when, QStringLiteral("x"), german), date + QStringLiteral(" 14:07:09: x"));
  const QString us = LogEntry(when, QStringLiteral("x"), QLocale(QLocale::English, QLocale::UnitedStates));
  // Locale data differs in the blank before PM: a narrow no-break space or a plain one. Both are
  // accepted.
  EXPECT_TRUE(us.endsWith(QStringLiteral(" 2:07:09\u202FPM: x")) || us.endsWith(QStringLiteral(" 2:07:09 PM: x")))
      << us.toStdString();
}

TEST(ExceptionLog, TwoThreadsAppendingLoseNothing) {
  TempHome home;
  // Two times 40 is 80 lines, below the 101 the log keeps, so a missing line can only be a lost
  // append and not a dropped old one.
  constexpr int kEach = 40;
  auto writer = [](char name) {
    for (int i = 0; i < kEach; ++i) AppendToLog(QStringLiteral("%1 %2").arg(QChar(name)).arg(i));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u * kEach);
  for (const char name : {'a', 'b'})
    for (int i = 0; i < kEach; ++i) {
      const std::string entry = std::string(": ") + name + " " + std::to_string(i);
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return EndsWith(l, entry); }), 1)
          << entry;
    }
}

TEST(ExceptionLog, AHugeOrBinaryFileIsReadOnlyAtItsTail) {
  TempHome home;
  fs::create_directories(ExceptionLogPath().parent_path());
  // 4 MiB of binary without a line end, then two lines.
  std::string huge(4u << 20, '\0');
  // Since 7 is odd, i * 7 % 256 runs through all 256 byte values, '\n' among them. Those are
  // replaced next, so the first line end is the one in the added text.
  for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = static_cast<char>(i * 7 % 256);
  std::replace(huge.begin(), huge.end(), '\n', '\0');
  huge += "\nlast but one\nlast\n";
  WriteFileAtomically(ExceptionLogPath(), huge);
  AppendToLog(QStringLiteral("new"));
  // The kept tail plus room for the one new entry. The binary run begins before the tail and is
  // dropped as a cut line, which leaves three lines.
  EXPECT_LE(fs::file_size(ExceptionLogPath()), kLogTailBytes + 100);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "last but one");
  EXPECT_EQ(ReadExceptionLog(), ReadWholeFile(ExceptionLogPath()));
}

TEST(ExceptionLog, IsTheSinkOfTheLowerLayersAndFallsBackWhenItCannotWrite) {
  TempHome home;
  InstallExceptionLogSink();
  LogLine("Skipped overlay: dust.bmp");
  SetLogSink({});
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_TRUE(EndsWith(LogLines()[0], ": Skipped overlay: dust.bmp"));

  // A folder where the file should be: the entry goes to standard error, nothing throws.
  fs::remove(ExceptionLogPath());
  // The log path itself becomes a folder with something in it, so it can be neither opened for
  // writing nor replaced by a file.
  fs::create_directories(ExceptionLogPath() / "in the way");
  testing::internal::CaptureStderr();
  AppendToLog(QStringLiteral("lost?"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lost?"), std::string::npos);
}

}  // namespace
}  // namespace quintaro
