/*
 * Runs small shell scripts as child processes and checks the ProcessResult each run ends in: how
 * it ended, its exit code and its captured output. Blocking runs, detached runs and a ChildProcess
 * driven by hand are all covered, as are time limits, cancelling and a conversation over pipes.
 * The runner keeps state for the whole process, a count of live children and a refusal of new ones
 * after a cancel, so a test that cancels must allow children again. The last test needs a process
 * of its own, because it lowers the address space limit.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

ProcessOptions Shell(const std::string& script, std::vector<std::string> extra = {}) {
  ProcessOptions options;
  options.program = "/bin/sh";
  // With -c the shell takes the word after the script as $0, so the extra arguments start at $1
  // and "$@" holds exactly those.
  options.arguments = {"-c", script, "sh"};
  options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
  return options;
}

TEST(ProcessRunner, ExitCodeAndBothStreams) {
  const ProcessResult result = RunChildProcess(Shell("echo out; echo oops >&2; exit 3"));
  EXPECT_EQ(result.end, ProcessEnd::Exited);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.standardOutput, "out\n");
  EXPECT_EQ(result.standardError, "oops\n");
  // The description appends the error output without its final newline.
  EXPECT_EQ(result.Describe("tool"), "tool failed with exit code 3: oops");
  try {
    CheckProcessSucceeded(result, "tool");
    FAIL() << "a failed program passed the check";
  } catch (const ProcessFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "tool failed with exit code 3: oops");
    EXPECT_EQ(failure.result().exitCode, 3);
  }
  EXPECT_TRUE(RunChildProcess(Shell("exit 0")).Succeeded());
}

TEST(ProcessRunner, ArgumentsReachTheProgramVerbatim) {
  const std::vector<std::string> awkward = {
      "a b", "\"quoted\"", "it's", "$HOME", "*", "; rm -rf x", "", "-x", "back\\slash", "new\nline"};
  const ProcessResult result =
      RunChildProcess(Shell("for a in \"$@\"; do printf '[%s]' \"$a\"; done", awkward));
  ASSERT_TRUE(result.Succeeded()) << result.Describe("sh");
  // The brackets make an empty argument visible as "[]" and show where one with a blank or a
  // newline ends.
  std::string expected;
  for (const std::string& argument : awkward) expected += "[" + argument + "]";
  EXPECT_EQ(result.standardOutput, expected);
}

TEST(ProcessRunner, ChildSeesCLocaleAndEmptyInput) {
  ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  // cat returns only at the end of its input, so this run finishes by itself only if the child's
  // input is empty rather than left open.
  const ProcessResult result = RunChildProcess(Shell("printf %s \"$LC_ALL\"; cat"));
  EXPECT_EQ(result.standardOutput, "C");
}

TEST(ProcessRunner, WorkingFolderAndOutputToAFile) {
  TempFolder folder;
  ProcessOptions options = Shell("pwd; head -c 3000000 /dev/zero");
  options.workingFolder = folder.path();
  options.standardOutputFile = folder / "out.bin";
  const ProcessResult result = RunChildProcess(options);
  ASSERT_TRUE(result.Succeeded()) << result.Describe("sh");
  EXPECT_TRUE(result.standardOutput.empty());
  const std::string written = ReadWholeFile(folder / "out.bin");
  // The temporary folder may be reached through a symbolic link, so the expected line holds the
  // resolved path.
  const std::string firstLine = fs::canonical(folder.path()).string() + "\n";
  ASSERT_EQ(written.size(), firstLine.size() + 3000000u);
  EXPECT_EQ(written.substr(0, firstLine.size()), firstLine);
}

TEST(ProcessRunner, LargeOutputInMemoryDoesNotBlockAndRespectsTheCap) {
  ProcessOptions options = Shell("head -c 1000000 /dev/zero; head -c 500000 /dev/zero >&2");
  // Both streams go far past the cap and past what a pipe holds. The runner has to keep reading
  // and drop the surplus, since a child blocked on a full pipe would never exit: of 1000000 bytes,
  // 200000 are kept.
  options.captureLimit = 200000;
  const ProcessResult result = RunChildProcess(options);
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(result.standardOutput.size(), 200000u);
  EXPECT_EQ(result.standardError.size(), 200000u);
  EXPECT_TRUE(result.standardOutputCut);
  // Exactly the limit is not cut.
  options = Shell("head -c 200000 /dev/zero");
  options.captureLimit = 200000;
  EXPECT_FALSE(RunChildProcess(options).standardOutputCut);
}

TEST(ProcessRunner, TimeOutKillsTheChildAndItsChildren) {
  // The background sleep inherits the output pipe. If only the shell were killed, that sleep would
  // hold the pipe open for 30 seconds, and a reader waiting for its end would miss the 10 second
  // bound below.
  ProcessOptions options = Shell("sleep 30 & sleep 30; echo late");
  options.timeout = 200ms;
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult result = RunChildProcess(options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(result.end, ProcessEnd::TimedOut);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_NE(result.Describe("sleeper").find("did not finish in time"), std::string::npos);
}

TEST(ProcessRunner, ProgramThatCannotStart) {
  TempFolder folder;
  ProcessOptions missing;
  missing.program = folder / "no such program";
  const ProcessResult result = RunChildProcess(missing);
  EXPECT_EQ(result.end, ProcessEnd::NotStarted);
  EXPECT_FALSE(result.startError.empty());
  EXPECT_NE(result.Describe("x").find("could not be started"), std::string::npos);

  // A file that exists but cannot be executed counts as a failed start too, not as a child that
  // exited with an error.
  WriteFileAtomically(folder / "plain.txt", "not a program");
  ProcessOptions notExecutable;
  notExecutable.program = folder / "plain.txt";
  EXPECT_EQ(RunChildProcess(notExecutable).end, ProcessEnd::NotStarted);
}

TEST(ProcessRunner, WaitOnTheUiThreadServesQueuedCalls) {
  TempFolder folder;
  auto ui = std::make_shared<QueuedDispatcher>();
  InstallDispatcher(ui);
  const fs::path flag = folder / "flag";
  // The child waits for a file that only a worker's UI call creates: without serving
  // the queue during the wait, the run would time out.
  std::thread worker([&] {
    std::this_thread::sleep_for(50ms);
    Dispatcher().RunOnUiThread([&] { WriteFileAtomically(flag, "x"); });
  });
  ProcessOptions options = Shell("while [ ! -e \"$1\" ]; do sleep 0.01; done; echo seen", {flag.string()});
  options.timeout = 10s;
  const ProcessResult result = RunChildProcess(options);
  // The worker reaches the queue through Dispatcher(), so it must be finished before the
  // dispatcher is taken away.
  worker.join();
  InstallDispatcher(nullptr);
  EXPECT_EQ(result.end, ProcessEnd::Exited);
  EXPECT_EQ(result.standardOutput, "seen\n");
}

TEST(ProcessRunner, ShutDownCancelsLiveChildrenAndRefusesNewOnes) {
  auto waiting = std::async(std::launch::async, [] { return RunChildProcess(Shell("sleep 30")); });
  std::promise<ProcessResult> detachedEnd;
  // No value returned means the child was started; its end then comes through the callback, which
  // fulfils the promise.
  EXPECT_FALSE(StartDetachedChildProcess(
      Shell("sleep 30"), [&](const ProcessResult& result) { detachedEnd.set_value(result); }));
  while (LiveChildProcessCount() < 2) std::this_thread::sleep_for(1ms);

  // Cancelling waits until both children are counted: one that came later would be refused and end
  // as NotStarted instead of Cancelled.
  CancelAllChildProcesses();
  ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(waiting.get().end, ProcessEnd::Cancelled);
  EXPECT_EQ(detachedEnd.get_future().get().end, ProcessEnd::Cancelled);
  EXPECT_EQ(LiveChildProcessCount(), 0);
  EXPECT_EQ(RunChildProcess(Shell("exit 0")).end, ProcessEnd::NotStarted);
  // A refused start hands its result back at once.
  const std::optional<ProcessResult> refused = StartDetachedChildProcess(Shell("exit 0"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->end, ProcessEnd::NotStarted);

  // The refusal lasts until this call, so without it later tests in the same process could start
  // nothing.
  AllowChildProcesses();
  EXPECT_TRUE(RunChildProcess(Shell("exit 0")).Succeeded());
}

TEST(ProcessRunner, KillEndsOneChild) {
  ChildProcess child(Shell("sleep 30"));
  EXPECT_TRUE(child.Running());
  // Running out of time here only ends the wait; the child lives on until Kill.
  EXPECT_FALSE(child.WaitFor(20ms));
  child.Kill();
  EXPECT_EQ(child.Wait().end, ProcessEnd::Cancelled);
  EXPECT_FALSE(child.Running());
}

TEST(ProcessRunner, ConversationThroughStandardInputAndStreamedOutput) {
  // The callbacks run while the test waits, so the lock guards both strings. All of these are
  // declared before the child and therefore outlive it.
  std::mutex lock;
  std::condition_variable arrived;
  std::string output, errors;
  ProcessOptions options = Shell("while read -r line; do echo \"got $line\"; echo \"err $line\" >&2; done");
  options.inputPipe = true;
  options.onOutput = [&](std::string_view bytes) {
    std::lock_guard<std::mutex> guard(lock);
    output.append(bytes);
    arrived.notify_all();
  };
  options.onErrorOutput = [&](std::string_view bytes) {
    std::lock_guard<std::mutex> guard(lock);
    errors.append(bytes);
    arrived.notify_all();
  };
  ChildProcess child(options);
  for (const char* line : {"one", "two"}) {
    ASSERT_TRUE(child.WriteInput(std::string(line) + "\n", 5s));
    std::unique_lock<std::mutex> guard(lock);
    // Each answer arrives while the child still runs.
    ASSERT_TRUE(arrived.wait_for(guard, 10s, [&] { return output.ends_with("got " + std::string(line) + "\n"); }));
  }
  // The end of input makes read fail, which ends the script's loop. With the pipe left open, Wait
  // would not return.
  child.CloseInput();
  const ProcessResult& result = child.Wait();
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(output, "got one\ngot two\n");
  EXPECT_EQ(errors, "err one\nerr two\n");
  EXPECT_TRUE(result.standardOutput.empty()) << "streamed output is not captured as well";
  EXPECT_FALSE(child.WriteInput("late\n", 1s)) << "closed input takes nothing";
}

TEST(ProcessRunner, WritingToAChildThatStoppedReadingFailsWithoutSigpipe) {
  // The shell closes its own input before it starts sleep, so no reader is left on the pipe. An
  // unhandled SIGPIPE from such a write would end the whole test program.
  ProcessOptions options = Shell("exec 0<&-; sleep 30");  // closes its input at once
  options.inputPipe = true;
  ChildProcess child(options);
  // Until the child has closed its end a small write may still land in the pipe.
  bool refused = false;
  // If each write returns at once, 500 tries 10 ms apart give the child about 5 seconds to close
  // its end.
  for (int i = 0; i < 500 && !refused; ++i) {
    refused = !child.WriteInput("x\n", 1s);
    if (!refused) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(refused);
  // A full pipe nobody reads: the write gives up at its limit.
  ProcessOptions idle = Shell("sleep 30");
  idle.inputPipe = true;
  ChildProcess stuck(idle);
  // 1 << 20 is 1048576 bytes, more than the 65536 a Linux pipe holds by default, so part of it
  // fits and the rest waits until the limit.
  EXPECT_FALSE(stuck.WriteInput(std::string(1 << 20, 'x'), 100ms));
  // Without an input pipe there is nothing to write to.
  ChildProcess plain(Shell("sleep 30"));
  EXPECT_FALSE(plain.WriteInput("x", 100ms));
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

// Address space in use now, in bytes (0 when unknown).
rlim_t AddressSpaceInUse() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  unsigned long kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmSize: %lu kB", &kb) == 1) break;
  std::fclose(status);
  return static_cast<rlim_t>(kb) * 1024;
}

// In a forked copy of the test, the address space is capped just above what is in use, so
// the child can still be spawned but the monitor thread's stack cannot be had.
void StartAChildWithoutRoomForItsMonitor() {
  // Each failed check sets its own bit, so the exit code names them together: 9 is 1 + 8, a wrong
  // end and a child left over.
  int failures = 0;
  rlimit original{};
  ::getrlimit(RLIMIT_AS, &original);
  const rlim_t inUse = AddressSpaceInUse();
  // With an unknown size the cap would come to 1 MiB in all, not 1 MiB above what is in use.
  if (inUse == 0) std::_Exit(3);
  {
    rlimit tight = original;
    // One spare MiB is too little for a thread stack of the usual 8 MiB. Only the soft limit is
    // lowered, so it can be raised again without privileges before the checks.
    tight.rlim_cur = inUse + (rlim_t{1} << 20);
    ::setrlimit(RLIMIT_AS, &tight);
    ProcessOptions options;
    options.program = "/bin/sleep";
    options.arguments = {"30"};
    ChildProcess child(options);
    ::setrlimit(RLIMIT_AS, &original);
    const ProcessResult& result = child.Wait();
    if (result.end != ProcessEnd::NotStarted) failures |= 1;
    // The text tells a missing monitor thread from a program that could not be spawned, which also
    // ends as NotStarted.
    if (result.startError.find("no thread") == std::string::npos) failures |= 2;
  }
  if (LiveChildProcessCount() != 0) failures |= 4;
  // Killed and reaped: no child of ours is left, not even a zombie.
  if (::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) failures |= 8;
  std::_Exit(failures);
}

TEST(ProcessRunnerDeathTest, AChildWhoseMonitorCannotStartIsKilledAndReaped) {
  // This style runs the test binary anew for the child, so threads and locks from earlier tests
  // are not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAChildWithoutRoomForItsMonitor(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quintaro
