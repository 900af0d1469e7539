// The quintaro program itself, started and ended as a desktop session would.

#include <gtest/gtest.h>

#include <QProcess>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "desktop_tools.h"
#include "option_answers.h"
#include "platform/atomic_file.h"
#include "platform/process_runner.h"
#include "platform/registry.h"
#include "qt_application.h"
#include "services/program/exception_log.h"
#include "services/program/exe_version.h"
#include "services/files/file_operations.h"
#include "test_folders.h"

// The environment of this process, handed to posix_spawn below so that the child sees the
// variables set by ScopedEnv.
extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempHome;

// Waits (bounded) until the started program has made its temporary folder: by then its
// window exists and the signals are handled.
bool WaitUntilStarted(QProcess& program) {
  // Worked out in this process; it names the program's folder because both run with the same home
  // and cache variables.
  const fs::path temp = TFileOperations::GetTemp();
  // 3000 rounds of 10 ms bound the wait to about 30 seconds, and a program that has already ended
  // stops it at once.
  for (int i = 0; i < 3000 && program.state() == QProcess::Running; ++i) {
    if (fs::is_directory(temp)) return true;
    // Serves as the pause and also lets QProcess notice that the program ended, which updates the
    // state tested by the loop.
    program.waitForFinished(10);
  }
  return false;
}

TEST(QuintaroProgram, EndsItsSessionOnTerminationSignalsAsThroughTheCloseButton) {
  testing_support::Application();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A new home for each signal, so settings, logs and temporary files of one round cannot
    // satisfy the checks of the next.
    TempHome home;
    testing_support::FakeDesktopTools tools;
    // Must be in place before the start, since the child takes its environment then.
    ScopedEnv cache("XDG_CACHE_HOME", (home.path() / "cache").string());
    QProcess program;
    program.setProgram(QString::fromStdString((fs::path(QUINTARO_BIN_DIR) / "quintaro").string()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    ASSERT_TRUE(program.waitForStarted(20000));
    ASSERT_TRUE(WaitUntilStarted(program)) << "signal " << signal;
    // Gives the close sequence something to remove; otherwise an empty folder would prove nothing.
    WriteFileAtomically(TFileOperations::GetTemp() / "leftover.tmp", "x");
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(30000)) << "signal " << signal;
    // A process killed by the signal itself would be reported as a crash, so this shows that the
    // program handled the signal and left on its own.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
    EXPECT_EQ(program.exitCode(), 0) << "signal " << signal;
    // The close sequence ran: the temporary folder is empty (no picture, so no last.jpg).
    EXPECT_TRUE(fs::is_empty(TFileOperations::GetTemp())) << "signal " << signal;
    // The home was new, so the value was written during this session.
    EXPECT_EQ(RegistryKey("Software\\Tarvolt\\Quintaro").ReadDword("SecondMonitorMode"), 2u);
    EXPECT_FALSE(fs::exists(ExceptionLogPath())) << ReadWholeFile(ExceptionLogPath());
  }
}

TEST(QuintaroProgram, OptionsAreAnsweredOnTheTerminalWithoutAWindow) {
  TempHome home;
  // Unsets the platform choice and both display variables: an option that tried to open a window
  // first would have no display to open it on.
  ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  ScopedEnv x11("DISPLAY", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const std::string version = "quintaro " + GetExeVersionText().toStdString() + "\n";
  // Each row gives the arguments, the exit code and the expected texts. The row with a picture
  // checks that the version option wins over opening the file, and an unknown option ends with 2
  // instead of 0.
  const testing_support::OptionAnswer cases[] = {
      {{"--help"}, 0, "Usage: quintaro", ""},
      {{"-h"}, 0, "Usage: quintaro", ""},
      {{"--version"}, 0, version, ""},
      {{"-V", "picture.jpg"}, 0, version, ""},
      {{"--open"}, 2, "", "unknown option \"--open\"\nUsage: quintaro"},
  };
  testing_support::ExpectOptionAnswers(fs::path(QUINTARO_BIN_DIR) / "quintaro", cases);
  // Nothing was started: no program data, no settings.
  EXPECT_FALSE(fs::exists(home.data() / "Tarvolt"));
  EXPECT_FALSE(fs::exists(home.config() / "Tarvolt"));
}

// A Latin-1 name, as an old card or archive gives it: the picture opens under its own
// bytes and its sidecars are written beside it under the same bytes.
TEST(QuintaroProgram, APictureWhoseNameIsNotUtf8Opens) {
  TempHome home;
  testing_support::FakeDesktopTools tools;
  ScopedEnv cache("XDG_CACHE_HOME", (home.path() / "cache").string());
  // The escape ends at the dot, which is no hex digit, so the name holds the single byte E9.
  // Followed by a dot, that byte is not valid UTF-8.
  const fs::path picture = home.path() / "caf\xe9.jpg";
  fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg", picture);
  // Written once the picture is open, so its appearance is what the loop below waits for.
  const fs::path history = home.path() / "Quintaro" / "caf\xe9.jpg.qvh";
  const std::string program = (fs::path(QUINTARO_BIN_DIR) / "quintaro").string();
  // Spawned directly because QProcess takes its arguments as QString, while here the raw bytes
  // must arrive unchanged. The list ends with a null pointer, as argv requires.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(picture.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  pid_t ended = 0;
  // Waits up to about 60 seconds for the history file or an early end. With WNOHANG, waitpid gives
  // 0 while the child runs, so `ended` stays 0 when the file appears first.
  for (int i = 0; i < 6000 && !fs::exists(history) && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended == 0) {
    ::kill(pid, SIGTERM);
    // Gives the program about 30 seconds to close in an orderly way after the signal.
    for (int i = 0; i < 3000 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running: it is killed and reaped so that no process outlives the test. `ended` keeps its
  // 0, which makes the assertion below fail.
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ASSERT_EQ(ended, pid) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::is_regular_file(history));
  EXPECT_TRUE(fs::is_regular_file(TFileOperations::GetTemp() / "last.jpg"));  // closed with the picture
  // No log file counts as an empty log, which passes the search.
  const std::string log = fs::exists(ExceptionLogPath()) ? ReadWholeFile(ExceptionLogPath()) : "";
  EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
}

}  // namespace
}  // namespace quintaro
