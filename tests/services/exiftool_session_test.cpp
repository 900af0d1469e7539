// The ExifTool kept running for metadata reads, with Debian's exiftool.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/process_runner.h"
#include "services/exiftool/exiftool_metadata.h"
#include "services/exiftool/exiftool_session.h"
#include "raw_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::TempFolder;
using testing_support::TempHome;
using testing_support::WritePicture;

// Gives each test a fresh home and skips it when exiftool is missing. A skip in SetUp also keeps
// the test body from running, so the tests need no check of their own.
class KeptExifTool : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/exiftool")) GTEST_SKIP() << "exiftool is not installed";
  }
  TempHome home;  // the settings fall back to /usr/bin/exiftool
  fs::path Picture(const std::string& leaf) {
    const fs::path file = home.path() / leaf;
    WritePicture(file, 16, 12);
    return file;
  }
};

// The tags without the file times a read itself may change.
std::vector<std::pair<QString, QString>> Stable(const TMetadataMap& map) {
  // Keeps the map's order, so comparing two results checks the order of the tags as well as their
  // values.
  std::vector<std::pair<QString, QString>> entries;
  for (const auto& entry : map.Entries())
    if (!entry.first.contains(QStringLiteral("Access")) && !entry.first.contains(QStringLiteral("Inode Change")))
      entries.push_back(entry);
  return entries;
}

TEST_F(KeptExifTool, OneProcessServesEveryReadWithThePlainRunsTags) {
  TExifToolSession session;
  for (const char* leaf : {"a.jpg", "b.png", "c.jpg"}) {
    const fs::path picture = Picture(leaf);
    const TMetadataMap kept = ReadMetadataKeptOpen(session, picture);
    // A plain run on the same file is the reference, so the test holds for whatever set of tags
    // the installed version reports.
    EXPECT_EQ(Stable(kept), Stable(ReadMetadataWithExifTool(picture))) << leaf;
    EXPECT_EQ(kept.Value("File Name"), leaf);
  }
  // Three reads and one start: the process outlives each command and is not started per picture.
  EXPECT_EQ(session.Starts(), 1u);
}

TEST_F(KeptExifTool, AwkwardFileNamesReachExifToolAsNames) {
  TExifToolSession session;
  // Names that would be an option, a comment line, lose a blank or break a line.
  for (const char* leaf : {"-a b.jpg", "#hash.jpg", " lead.jpg", "trail .jpg", "-execute1.jpg", "\xc5\xbc\xc3\xb3\xc5\x82w.jpg",
                           "new\nline.jpg", "carriage\r.jpg"}) {
    // The kept tool reads its arguments as lines, where "#" begins a comment and "-execute1" would
    // end a command early. Each name must therefore arrive in a form that reads as a file name.
    const fs::path picture = Picture(leaf);
    const TMetadataMap kept = ReadMetadataKeptOpen(session, picture);
    EXPECT_EQ(Stable(kept), Stable(ReadMetadataWithExifTool(picture))) << leaf;
    // Only the ending is checked, as a name with a line break cannot appear unchanged in a report
    // made of lines.
    EXPECT_TRUE(kept.Value("File Name").endsWith(QStringLiteral(".jpg"))) << leaf;
  }
  // The names with a line break went to a plain run: the kept one never saw them.
  EXPECT_EQ(session.Starts(), 1u);
  // Execute refuses such an argument itself instead of sending it, because the tool would read it
  // as two arguments.
  EXPECT_THROW(session.Execute({"-g", "a\nb"}, 10s), std::invalid_argument);
}

TEST_F(KeptExifTool, AFailedReadFailsAloneAndADeadToolIsStartedAgain) {
  TExifToolSession session;
  const fs::path picture = Picture("a.jpg");
  try {
    ReadMetadataKeptOpen(session, home.path() / "missing.jpg");
    FAIL() << "a missing picture was read";
  } catch (const ProcessFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("File not found"), std::string::npos) << failure.what();
  }
  // ExifTool's complaint about a missing file fails that one command. The process stays usable, so
  // the count of starts is still 1.
  EXPECT_EQ(ReadMetadataKeptOpen(session, picture).Value("File Name"), "a.jpg");
  EXPECT_EQ(session.Starts(), 1u);

  // A command that ends ExifTool before it answers.
  EXPECT_THROW(session.Execute({"-ver", "-stay_open", "False"}, 10s), ProcessFailure);
  EXPECT_EQ(ReadMetadataKeptOpen(session, picture).Value("File Name"), "a.jpg");
  // The "-stay_open False" above ended the first process. The next read finds it gone and starts
  // the second without the caller doing anything.
  EXPECT_EQ(session.Starts(), 2u);

  session.Close();
  EXPECT_EQ(session.Execute({"-ver"}, 10s).status, 0);
  // Close is not final: the next Execute starts a third process.
  EXPECT_EQ(session.Starts(), 3u);
}

TEST(KeptExifToolStandIn, ATimeOutStopsTheToolAndTheNextCommandStartsAnother) {
  TempFolder folder;
  const fs::path silent = folder.path() / "silent-exiftool";
  // exec makes the sleep take the shell's place, so stopping the started process leaves no child
  // behind that holds its pipes open.
  WriteFileAtomically(silent, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(silent.c_str(), 0755);
  TExifToolSession session(silent);
  const auto t0 = std::chrono::steady_clock::now();
  try {
    session.Execute({"-ver"}, 200ms);
    FAIL() << "a silent tool answered";
  } catch (const ProcessFailure& failure) {
    EXPECT_EQ(failure.result().end, ProcessEnd::TimedOut);
  }
  // Far below the 30 seconds of the sleep, so it shows that the tool was stopped and not waited
  // for, with slack for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  EXPECT_THROW(session.Execute({"-ver"}, 100ms), ProcessFailure);
  // A tool that timed out is not used again, since a late answer could be taken for that of the
  // next command. Two commands thus mean two starts.
  EXPECT_EQ(session.Starts(), 2u);

  TExifToolSession missing(folder.path() / "no-such-exiftool");
  try {
    missing.Execute({"-ver"}, 1s);
    FAIL() << "a missing tool answered";
  } catch (const ProcessFailure& failure) {
    // A tool that never ran is told apart from one that timed out, although both come as
    // ProcessFailure.
    EXPECT_EQ(failure.result().end, ProcessEnd::NotStarted);
  }
}

}  // namespace
}  // namespace quintaro
