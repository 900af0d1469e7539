#pragma once
// Every outside program (dcraw, exiftool, our OpenEXR tools, the RAW front end) runs
// through here: from an argument list, never through a shell, with LC_ALL=C, standard
// input from /dev/null, standard error captured, standard output captured or sent to a
// file, an optional time-out after which the child (and its process group) is killed,
// and the exit code reported. A wait on the UI thread keeps serving the UI dispatcher's
// queue. At shut-down CancelAllChildProcesses kills every live child, which ends every
// wait.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quintaro {

struct ProcessOptions {
  // A path; a bare name (no '/') is looked up in PATH.
  std::filesystem::path program;
  // argv[1...], each passed to the program exactly as it stands.
  std::vector<std::string> arguments;
  // Empty: the current folder.
  std::filesystem::path workingFolder;
  // Empty: standard output is captured in ProcessResult::standardOutput. Else it goes to
  // this file, created (mode 0600) or truncated; meant for a private temporary folder.
  std::filesystem::path standardOutputFile;
  // Killed when it has not ended by then.
  std::optional<std::chrono::milliseconds> timeout;
  // Bytes kept of each captured stream; the rest is read and dropped, so a talkative
  // child never blocks on a full pipe.
  std::size_t captureLimit = std::size_t{64} << 20;
  // True: standard input is a pipe that ChildProcess::WriteInput feeds (a program that
  // takes commands while it runs); false: /dev/null.
  bool inputPipe = false;
  // Given: that stream is handed over piece by piece as it arrives, on the thread that
  // follows the child, instead of being captured (standardOutputFile still wins).
  std::function<void(std::string_view)> onOutput, onErrorOutput;
};

enum class ProcessEnd {
  NotStarted,  // see startError
  Exited,      // see exitCode
  Signalled,   // ended by a signal we did not send
  TimedOut,    // killed after its time-out
  Cancelled,   // killed by Kill() or at shut-down
};

struct ProcessResult {
  ProcessEnd end = ProcessEnd::NotStarted;
  int exitCode = -1;  // when Exited
  int signal = 0;     // when Signalled
  std::string standardOutput;
  std::string standardError;
  std::string startError;
  // The child wrote more to standard output than captureLimit: the capture is cut.
  bool standardOutputCut = false;

  bool Succeeded() const { return end == ProcessEnd::Exited && exitCode == 0; }
  // One line for a log or a message, naming `name`, saying how it ended, followed by the
  // start of its error output.
  std::string Describe(std::string_view name) const;
};

class ProcessFailure : public std::runtime_error {
 public:
  ProcessFailure(const std::string& message, ProcessResult result)
      : std::runtime_error(message), result_(std::move(result)) {}
  const ProcessResult& result() const { return result_; }

 private:
  ProcessResult result_;
};

// Throws ProcessFailure (result.Describe(name)) unless the program exited with 0.
void CheckProcessSucceeded(const ProcessResult& result, std::string_view name);

struct ChildState;

// One running child. The constructor starts it and never throws for a failed start: the
// result then says NotStarted. The destructor kills a child still running and waits.
class ChildProcess {
 public:
  explicit ChildProcess(ProcessOptions options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running() const;
  // Waits for the end; on the UI thread the dispatcher's queue is served meanwhile.
  const ProcessResult& Wait();
  // Waits at most `limit` without serving the queue; true when it has ended.
  bool WaitFor(std::chrono::milliseconds limit);
  // Kills the child (ProcessEnd::Cancelled); nothing when it has ended.
  void Kill();
  // Writes all of `bytes` to the child's standard input (ProcessOptions::inputPipe); false
  // when there is no such pipe, it was closed, the child no longer reads it, or `limit`
  // passed first. Never raises SIGPIPE.
  bool WriteInput(std::string_view bytes, std::chrono::milliseconds limit);
  // The child reads the end of its input.
  void CloseInput();

 private:
  std::shared_ptr<ChildState> state_;
  std::thread monitor_;
};

// Starts the program and waits for it (see ChildProcess::Wait).
ProcessResult RunChildProcess(ProcessOptions options);

// Starts the program without waiting; `onEnd`, when given, runs on a background thread
// with the result once it has ended. When the program cannot be started, returns that
// result at once and `onEnd` is not called.
std::optional<ProcessResult> StartDetachedChildProcess(
    ProcessOptions options, std::function<void(const ProcessResult&)> onEnd = {});

// Kills every live child, waits (at most a few seconds) for their monitors to finish and
// refuses new starts (NotStarted) until AllowChildProcesses.
void CancelAllChildProcesses();
void AllowChildProcesses();
// Children started and not yet finished with (detached ones included).
int LiveChildProcessCount();

}  // namespace quintaro
