// The kelvaro program itself, run as a person or the editor runs it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "jpeg_restarts.h"
#include "kelvaro_fixtures.h"
#include "option_answers.h"
#include "platform/process_runner.h"
#include "platform/registry.h"
#include "raw_test_files.h"
#include "services/program/exe_version.h"

// Passed to posix_spawn below, so that the child process sees the folders and the platform that
// the test has set in its own environment.
extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FolderEntries;
using testing_support::KelvaroHome;
using testing_support::ScopedEnv;

// Runs the built program and waits for it. The limit of 60 seconds turns a hanging program into a
// failed result instead of a blocked test run.
ProcessResult RunKelvaro(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = fs::path(QUINTARO_BIN_DIR) / "kelvaro";
  options.arguments = std::move(arguments);
  options.timeout = 60s;
  return RunChildProcess(std::move(options));
}

TEST(KelvaroProgram, DebiansDcrawDevelopsADngIntoAJpeg) {
  if (!fs::exists("/usr/bin/dcraw")) GTEST_SKIP() << "dcraw is not installed";
  KelvaroHome home;
  // Replaces the path to the fake dcraw that the KelvaroHome constructor has stored, so it has to
  // come after it.
  TQVSettings().WriteTextSetting(TextSettingId::DcrawPath, "/usr/bin/dcraw");
  const fs::path raw = home.photos / "in.dng", jpeg = home.photos / "out.jpg";
  testing_support::WriteTinyDng(raw, 64, 48);
  const ProcessResult result = RunKelvaro({raw.string(), jpeg.string(), "simple"});
  ASSERT_TRUE(result.Succeeded()) << result.Describe("kelvaro");
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{64, 48}));
  // "a b.nef" is the fixture's own RAW file; apart from the input and the JPEG nothing else may
  // appear beside it.
  EXPECT_EQ(FolderEntries(home.photos), (std::vector<std::string>{"a b.nef", "in.dng", "out.jpg"}));
  // The work folder is deleted, not put into the trash.
  EXPECT_TRUE(fs::is_empty(home.CacheFolder()));
  EXPECT_FALSE(fs::exists(home.Trash()));
}

TEST(KelvaroProgram, SimpleModeNeedsNoDisplay) {
  KelvaroHome home;
  // All three variables are removed, the Qt platform included. Otherwise a value set for the test
  // run, such as "offscreen", could hide that simple mode needs a display.
  ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  ScopedEnv x11("DISPLAY", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const fs::path jpeg = home.photos / "out.jpg";
  const ProcessResult result = RunKelvaro({home.raw.string(), jpeg.string(), "simple"});
  ASSERT_TRUE(result.Succeeded()) << result.Describe("kelvaro");
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{90, 60}));
  EXPECT_TRUE(testing_support::RestartsEveryRow(ReadWholeFile(jpeg)));  // the editor decodes it in parts
  EXPECT_TRUE(fs::is_empty(home.CacheFolder()));
  EXPECT_FALSE(fs::exists(home.Trash()));
}

TEST(KelvaroProgram, AnOutputThatIsNoJpegNameIsRefusedBeforeDcrawRuns) {
  KelvaroHome home;
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const fs::path png = home.photos / "out.png";
  // In the second case the mode word stands where the JPEG name belongs. It is taken as the mode,
  // which leaves no output name to write to.
  const Case cases[] = {
      {{home.raw.string(), png.string(), "simple"}, "JPEG"},
      {{home.raw.string(), "simple"}, "No JPEG file name was given"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunKelvaro(c.arguments);
    EXPECT_EQ(result.exitCode, 1) << c.arguments[1];
    EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
  }
  EXPECT_TRUE(home.dcraw.Calls().empty());
  EXPECT_EQ(FolderEntries(home.photos), (std::vector<std::string>{"a b.nef"}));
  // The mode word must not have been used as a relative file name either.
  EXPECT_FALSE(fs::exists(fs::current_path() / "simple"));
}

TEST(KelvaroProgram, AFailingDcrawIsReportedAndNothingIsWritten) {
  KelvaroHome home;
  home.dcraw.SetExitCode(1);
  home.dcraw.SetError("a b.nef: Cannot decode file\n");
  const fs::path jpeg = home.photos / "out.jpg";
  const ProcessResult result = RunKelvaro({home.raw.string(), jpeg.string(), "simple"});
  // Tells a regular exit with an error code from a process that was ended by a signal or by the
  // time limit.
  EXPECT_EQ(result.end, ProcessEnd::Exited);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find(home.raw.string()), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find("Cannot decode file"), std::string::npos) << result.standardError;
  EXPECT_FALSE(fs::exists(jpeg));
  EXPECT_EQ(home.dcraw.Calls().size(), 1u);  // only the first development without the window

  // In Polish, from the dictionary that lies beside the program.
  RegistryKey("Software\\Tarvolt\\Kelvaro").WriteDword("LanguageID", 1);
  // The fake dcraw still fails here, but the message has to be about the missing file, in the
  // language chosen just above.
  const ProcessResult missing = RunKelvaro({(home.photos / "gone.nef").string(), jpeg.string(), "simple"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.standardError.find("Plik RAW nie istnieje \"" + (home.photos / "gone.nef").string() + "\""),
            std::string::npos)
      << missing.standardError;
  EXPECT_FALSE(fs::exists(jpeg));
}

TEST(KelvaroProgram, OptionsAreAnsweredBeforeAnyWindowOrDevelopment) {
  KelvaroHome home;
  ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  ScopedEnv x11("DISPLAY", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const std::string version = "kelvaro " + GetExeVersionText().toStdString() + "\n";
  // Help and version exit with 0, even when a file name follows. Wrong options exit with 2, which
  // differs from the 1 used for failed developments, and an option between the file names is found
  // as well.
  const testing_support::OptionAnswer cases[] = {
      {{"--help"}, 0, "Usage: kelvaro", ""},
      {{"-h", home.raw.string()}, 0, "Usage: kelvaro", ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--frobnicate"}, 2, "", "unknown option \"--frobnicate\"\nUsage: kelvaro"},
      {{home.raw.string(), "-x", "simple"}, 2, "", "Usage: kelvaro"},
  };
  testing_support::ExpectOptionAnswers(fs::path(QUINTARO_BIN_DIR) / "kelvaro", cases);
  EXPECT_TRUE(home.dcraw.Calls().empty());
}

TEST(KelvaroProgram, TheModeWordInAnyCaseAndAFolderIsCalledAFolder) {
  KelvaroHome home;
  const fs::path jpeg = home.photos / "out.jpg";
  const ProcessResult simple = RunKelvaro({home.raw.string(), jpeg.string(), "Simple"});
  ASSERT_TRUE(simple.Succeeded()) << simple.Describe("kelvaro");
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{90, 60}));

  // The folder stands in the place of the RAW file. The output lies outside the photo folder, and
  // it must not be created.
  const ProcessResult folder = RunKelvaro({home.photos.string(), (home.home.path() / "b.jpg").string(), "SIMPLE"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.standardError.find("is a folder \"" + home.photos.string() + "\""), std::string::npos)
      << folder.standardError;
  EXPECT_FALSE(fs::exists(home.home.path() / "b.jpg"));
}

TEST(KelvaroProgram, NamesThatAreNotUtf8AreDevelopedUnderTheirOwnBytes) {
  KelvaroHome home;
  // The bytes e9 and b1 do not form valid UTF-8 here. A detour through Unicode text could replace
  // them, and the program would then look for a file that does not exist.
  const fs::path raw = home.photos / "caf\xe9.nef", jpeg = home.photos / "caf\xe9 \xb1.jpg";
  fs::rename(home.raw, raw);
  const ProcessResult result = RunKelvaro({raw.string(), jpeg.string(), "simple"});
  ASSERT_TRUE(result.Succeeded()) << result.Describe("kelvaro");
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{90, 60}));
  // The JPEG comes first in the sorted list because the space after the shared bytes sorts before
  // the dot.
  EXPECT_EQ(FolderEntries(home.photos), (std::vector<std::string>{jpeg.filename().string(), raw.filename().string()}));
}

// The window open and dcraw at work, as when the desktop session ends.
TEST(KelvaroProgram, TerminationSignalsEndTheDevelopmentAndRemoveTheWorkFolder) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    KelvaroHome home;
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // Keeps the fake dcraw from finishing until Release is called, so the signal is certain to
    // arrive during a development.
    home.dcraw.HoldCalls();
    const std::string program = (fs::path(QUINTARO_BIN_DIR) / "kelvaro").string();
    const std::string jpeg = (home.photos / "out.jpg").string();
    // Without the mode word the program opens its window. The list ends with a null pointer, as
    // posix_spawn requires, and the strings it points into must live until the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(home.raw.c_str()),
                            const_cast<char*>(jpeg.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // The result is kept instead of asserted at once: an assertion leaves the test immediately and
    // would leave the child process running.
    const bool held = home.dcraw.WaitUntilHeld(60s);
    ::kill(pid, signal);
    int status = 0;
    pid_t ended = 0;
    // Polls for up to 3000 * 10 ms, about 30 seconds. With WNOHANG, waitpid returns 0 as long as
    // the child is still running.
    for (int i = 0; i < 3000 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(10ms);
    // Still running after that time: it is killed and waited for, so that neither a process nor a
    // zombie is left. "ended" stays 0, which makes the assertion below fail.
    if (ended == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    // Comes before the assertions, so a held dcraw is let go even when one of them fails.
    home.dcraw.Release();
    ASSERT_TRUE(held) << "signal " << signal;
    ASSERT_EQ(ended, pid) << "signal " << signal << ": still running";
    // WIFEXITED rules out death by the signal itself: the program has to catch it, clean up and
    // exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal << ", status " << status;
    EXPECT_TRUE(fs::is_empty(home.CacheFolder())) << "signal " << signal;
    EXPECT_FALSE(fs::exists(jpeg));
  }
}

}  // namespace
}  // namespace quintaro
