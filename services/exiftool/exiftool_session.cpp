/*
 * Feeds commands to one child process through its input pipe and picks their answers out of what
 * it prints. Execute writes a numbered command, then waits until the end markers of that number
 * stand last in both buffers, the child has ended or the deadline has passed. The pipe callbacks
 * fill the buffers under the channel's own mutex. The session mutex is held for a whole command,
 * so StartLocked and StopLocked, which do not lock it themselves, must be called with it held.
 * After a failed command the child is dropped, and the next command starts a new one.
 */
#include "services/exiftool/exiftool_session.h"

#include <charconv>
#include <condition_variable>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

namespace quintaro {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a closing ExifTool may take before it is killed.
constexpr std::chrono::milliseconds kCloseWait = 2000ms;
// How often a wait for an answer looks whether ExifTool still runs.
constexpr std::chrono::milliseconds kAliveCheck = 20ms;

// `line` brings its own '\n'. It counts only at the start of the text or right after a line break:
// "x{ready7}\n" does not end with the line "{ready7}\n".
bool EndsWithLine(std::string_view text, std::string_view line) {
  if (!text.ends_with(line)) return false;
  return text.size() == line.size() || text[text.size() - line.size() - 1] == '\n';
}

// The status in a last line "<prefix><status>}"; nullopt until that line is complete.
std::optional<int> StatusLine(std::string_view errors, std::string_view prefix) {
  // With fewer than two bytes the size() - 2 below would wrap around.
  if (errors.size() < 2 || errors.back() != '\n') return std::nullopt;
  // The search starts before the closing '\n', so it finds the break in front of the last line. In
  // "warn\n{done7 0}\n" (15 bytes) that is position 4, the last line is "{done7 0}", and the
  // prefix "{done7 " leaves the digit "0".
  const std::size_t previous = errors.rfind('\n', errors.size() - 2);
  const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
  const std::string_view last = errors.substr(start, errors.size() - start - 1);
  if (!last.starts_with(prefix) || !last.ends_with('}')) return std::nullopt;
  // The prefix passed in ends with a space, so a line that also ends with '}' is longer than it
  // and this length cannot go below zero.
  const std::string_view digits = last.substr(prefix.size(), last.size() - prefix.size() - 1);
  int status = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return status;
}

// Command numbers start at a random point: metadata that prints a ready line cannot guess it.
std::uint64_t RandomStart() {
  std::random_device device;
  const std::uint64_t high = device(), low = device();
  // Gives 1 to 10^15, which leaves ample room to count up without wrapping.
  return ((high << 32) | low) % 1'000'000'000'000'000ULL + 1;
}

[[noreturn]] void Fail(ProcessEnd end, const std::string& why, std::string errors) {
  ProcessResult result;
  result.end = end;
  result.standardError = std::move(errors);
  if (end == ProcessEnd::NotStarted) {
    result.startError = why;
    throw ProcessFailure(result.Describe("ExifTool"), result);
  }
  std::string message = "ExifTool " + why;
  // A view into result.standardError, so trimming it for the message leaves the full text in the
  // exception's result.
  std::string_view shown = result.standardError;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.remove_suffix(1);
  if (!shown.empty()) message += ": " + std::string(shown.substr(0, 2000));
  throw ProcessFailure(message, result);
}

}  // namespace

// Held by shared_ptr in the session and in both callbacks, so a callback that still runs while the
// session lets go has valid buffers.
struct TExifToolSession::Channel {
  std::mutex mutex;
  std::condition_variable arrived;
  std::string output, errors;
};

TExifToolSession::TExifToolSession(fs::path program) : program_(std::move(program)), next_(RandomStart()) {}

TExifToolSession::~TExifToolSession() { Close(); }

std::uint64_t TExifToolSession::Starts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

bool FitsArgumentLine(const std::string& argument) {
  return argument.find_first_of("\r\n") == std::string::npos;
}

// The members are set only once the child is seen running. When this throws, child_ stays null and
// the next command tries again.
void TExifToolSession::StartLocked(const fs::path& program) {
  auto channel = std::make_shared<Channel>();
  ProcessOptions options;
  options.program = program;
  options.arguments = {"-stay_open", "True", "-@", "-"};
  options.inputPipe = true;
  options.onOutput = [channel](std::string_view bytes) {
    {
      std::lock_guard<std::mutex> lock(channel->mutex);
      channel->output.append(bytes);
    }
    channel->arrived.notify_all();
  };
  options.onErrorOutput = [channel](std::string_view bytes) {
    {
      std::lock_guard<std::mutex> lock(channel->mutex);
      channel->errors.append(bytes);
    }
    channel->arrived.notify_all();
  };
  auto child = std::make_unique<ChildProcess>(std::move(options));
  // Counted before the check, so a program that ends at once counts as a start too.
  ++starts_;
  if (!child->Running()) {
    const ProcessResult result = child->Wait();
    std::string errors;
    {
      std::lock_guard<std::mutex> lock(channel->mutex);
      errors = channel->errors;
    }
    if (result.end == ProcessEnd::NotStarted) Fail(ProcessEnd::NotStarted, result.startError, errors);
    Fail(result.end, "ended at once", errors);
  }
  channel_ = std::move(channel);
  child_ = std::move(child);
  running_ = program;
}

void TExifToolSession::StopLocked(bool politely) {
  if (!child_) return;
  if (politely && child_->Running()) {
    child_->WriteInput("-stay_open\nFalse\n", kCloseWait);
    // The end of input comes after the request, so the child has nothing more to read.
    child_->CloseInput();
    if (!child_->WaitFor(kCloseWait)) child_->Kill();
  } else {
    child_->Kill();
  }
  child_.reset();  // waits for its end
  channel_.reset();
}

void TExifToolSession::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked(true);
}

TExifToolSession::Reply TExifToolSession::Execute(const std::vector<std::string>& arguments,
                                                  std::chrono::milliseconds limit) {
  // Checked before the lock and before anything is sent: a refused argument leaves the running
  // child untouched.
  for (const std::string& argument : arguments)
    if (!FitsArgumentLine(argument)) throw std::invalid_argument("an argument for ExifTool holds a line break");
  std::lock_guard<std::mutex> lock(mutex_);
  // Taken after the lock, so waiting for another thread's command does not use up `limit`, while
  // starting the child does.
  const Clock::time_point deadline = Clock::now() + limit;
  const fs::path program = program_.empty() ? ExifToolProgram() : program_;
  // A child that has died or runs a program other than the one now set is replaced. No command can
  // be under way here, as the mutex is held.
  if (child_ && (!child_->Running() || running_ != program)) StopLocked(false);
  if (!child_) StartLocked(program);

  const std::string number = std::to_string(next_++);
  const std::string ready = "{ready" + number + "}\n";
  // The space after the number keeps command 7 from matching the status line of command 70.
  const std::string done = "{done" + number + " ";
  // The status line comes after the command's own error output.
  std::string command = "-echo4\n" + done + "${status}}\n";
  // Command 7 with "-g" and "/a.jpg" becomes the lines "-echo4", "{done7 ${status}}", "-g",
  // "/a.jpg" and "-execute7".
  for (const std::string& argument : arguments) command += argument + "\n";
  command += "-execute" + number + "\n";
  {
    std::lock_guard<std::mutex> channelLock(channel_->mutex);
    // Emptied before the command is sent; doing it afterwards could throw away the start of its
    // answer.
    channel_->output.clear();
    channel_->errors.clear();
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  const bool sent = child_->WriteInput(command, std::max(left, 1ms));

  Reply reply;
  std::optional<ProcessEnd> failure;
  {
    std::unique_lock<std::mutex> channelLock(channel_->mutex);
    for (;;) {
      const std::optional<int> status = StatusLine(channel_->errors, done);
      // The two streams come through separate callbacks in no fixed order, so both markers must be
      // there. This is looked at before the failures: a complete answer counts even if the child
      // has ended since.
      if (sent && status && EndsWithLine(channel_->output, ready)) {
        reply.status = *status;
        reply.output = channel_->output.substr(0, channel_->output.size() - ready.size());
        const std::size_t lastLine = channel_->errors.rfind('\n', channel_->errors.size() - 2);
        // Cuts off the status line: "warn\n{done7 0}\n" leaves "warn\n", and a status line alone
        // leaves nothing.
        reply.errors = lastLine == std::string::npos ? std::string() : channel_->errors.substr(0, lastLine + 1);
        channel_->output.clear();
        channel_->errors.clear();
        break;
      }
      if (!sent || !child_->Running()) {
        failure = ProcessEnd::Signalled;
      } else if (Clock::now() >= deadline) {
        failure = ProcessEnd::TimedOut;
      }
      if (failure) {
        reply.errors = channel_->errors;
        break;
      }
      // Only arriving bytes notify, not the child's end, so the wait is kept short and the loop
      // looks again.
      channel_->arrived.wait_for(channelLock, kAliveCheck);
    }
  }
  if (!failure) return reply;
  // A child that is late could still print this answer into the next command's buffers, so it is
  // not kept.
  StopLocked(false);
  if (*failure == ProcessEnd::TimedOut) Fail(*failure, "did not answer in time", reply.errors);
  Fail(*failure, "ended while it ran a command", reply.errors);
}

TMetadataMap ReadMetadataKeptOpen(TExifToolSession& session, const fs::path& picture) {
  // An absolute name begins with '/', so it is never taken for an option or a comment
  // line. ("--" cannot mark the end of the options here: after it "-execute" would be a
  // file name too.)
  const fs::path name = fs::absolute(picture);
  if (!FitsArgumentLine(name.string())) return ReadMetadataWithExifTool(picture);
  const TExifToolSession::Reply reply = session.Execute({"-g", name.string()}, kExifToolReadTimeOut);
  if (reply.status != 0) {
    ProcessResult result;
    result.end = ProcessEnd::Exited;
    result.exitCode = reply.status;
    result.standardError = reply.errors;
    throw ProcessFailure(result.Describe("ExifTool"), result);
  }
  return ParseExifToolOutput(reply.output);
}

}  // namespace quintaro
