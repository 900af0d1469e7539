/*
 * Starts a shell script in a session of its own and checks, from what the script reports about
 * itself, that its arguments and environment arrived unchanged and that it is not tied to the
 * starting process. Two named pipes carry the exchange: one holds the script back until the
 * runner's children have been cancelled, the other brings the report. A second test hands the
 * launcher programs that cannot run and expects a reason for each.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/own_session_launch.h"
#include "platform/process_runner.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

// Everything one writer sends through a named pipe, up to its close; empty after
// `timeoutMs` without an end.
std::string ReadFifo(const fs::path& fifo, int timeoutMs) {
  // A blocking open would wait for a writer, so a program that never started would hang the test
  // instead of meeting the deadline.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (::poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // Zero bytes before any text can mean that no writer has come yet, so only a zero after some
    // text counts as the end.
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 && !text.empty()) break;  // the writer has closed
  }
  ::close(fd);
  return text;
}

TEST(OwnSessionLaunch, ProgramGetsItsArgumentsAndOutlivesTheProcessRunner) {
  TempFolder folder;
  const fs::path program = folder / "program with blank";
  // The script writes to its own path plus ".report", so this name must follow the program's.
  const fs::path go = folder / "go", report = folder / "program with blank.report";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
  // Waits for the go-ahead (given after the runner's shut-down), then reports its pid,
  // parent, session, arguments and the environment it saw.
  WriteFileAtomically(program,
                      "#!/bin/sh\n"
                      "read line < \"$1\"\n"
                      "shift\n"
                      "{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo;"
                      "  echo \"$QUINTARO_MARK|${LC_ALL-unset}\";"
                      // After the name in brackets: state, parent, group, session.
                      "  stat=$(cat /proc/$$/stat); set -- ${stat##*) }; echo $$ $2 $4;"
                      "} > \"$0.report\"\n");
  ::chmod(program.c_str(), 0755);
  ScopedEnv mark("QUINTARO_MARK", "kept");
  ScopedEnv locale("LC_ALL", "pl_PL.UTF-8");

  const int liveBefore = LiveChildProcessCount();
  const OwnSessionStart start =
      StartInOwnSession(program, {go.string(), "/DIR=/opt/a b", "$HOME", "'q'"});
  ASSERT_TRUE(start.started) << start.error;
  EXPECT_EQ(LiveChildProcessCount(), liveBefore);
  // The script is still held at the first pipe, so a cancel that reached it would leave the report
  // empty.
  CancelAllChildProcesses();
  AllowChildProcesses();

  // A write-only open would block until the script opened its end. The descriptor stays open until
  // the report is in, so the line waits for a slow script.
  const int goAhead = ::open(go.c_str(), O_RDWR);
  ASSERT_GE(goAhead, 0);
  ASSERT_EQ(::write(goAhead, "go\n", 3), 3);
  const std::string text = ReadFifo(report, 10000);
  ::close(goAhead);
  ASSERT_FALSE(text.empty()) << "the program never reported";

  std::istringstream lines(text);
  std::string arguments, environment;
  std::getline(lines, arguments);
  std::getline(lines, environment);
  EXPECT_EQ(arguments, "[/DIR=/opt/a b][$HOME]['q']");
  EXPECT_EQ(environment, "kept|pl_PL.UTF-8") << "the user's environment, unchanged";
  long pid = 0, parent = 0, session = 0;
  ASSERT_TRUE(lines >> pid >> parent >> session) << text;
  EXPECT_GT(pid, 0);
  EXPECT_NE(session, static_cast<long>(::getsid(0))) << "a session of its own";
  EXPECT_NE(parent, static_cast<long>(::getpid())) << "not our child";
}

TEST(OwnSessionLaunch, ProgramThatCannotStartSaysWhy) {
  TempFolder folder;
  const fs::path notExecutable = folder / "plain";
  WriteFileAtomically(notExecutable, "#!/bin/sh\nexit 0\n");
  ::chmod(notExecutable.c_str(), 0644);
  // The bare name "sh" is refused although a search through PATH would normally find it.
  for (const fs::path& program : {folder / "missing", notExecutable, fs::path("sh")}) {
    const OwnSessionStart start = StartInOwnSession(program, {});
    EXPECT_FALSE(start.started) << program;
    EXPECT_FALSE(start.error.empty()) << program;
  }
}

}  // namespace
}  // namespace quintaro
