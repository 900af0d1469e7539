/*
 * Spawns a child with its streams on pipes, follows it on a thread of its own until it is reaped,
 * then publishes how it ended. Launch spawns and registers the child under the registry's lock;
 * the monitor thread drains the pipes, polls for the end and enforces the time-out; Finish marks
 * the state finished, wakes the waiters and takes the child out of the registry. The owner and the
 * monitor share one ChildState, whose mutex keeps killing and reaping apart. The registry's mutex
 * may be held while a child's is taken, never the other way round.
 */
#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"

extern char** environ;

namespace quintaro {

namespace {

using Clock = std::chrono::steady_clock;

// A file descriptor closed with its owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  // The source is left at -1, so a descriptor has one owner and is closed once.
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

// Held by shared_ptr from the owner, the monitor thread and the registry, so it outlives whichever
// lets go first. The result and the read ends belong to the thread that follows the child until
// `finished` is set; waiters read the result after that.
struct ChildState {
  ProcessOptions options;
  std::mutex mutex;
  std::condition_variable ended;
  pid_t pid = -1;
  bool reaped = false;  // pid is no longer ours to signal
  bool finished = false;
  std::optional<ProcessEnd> killedAs;
  ProcessResult result;
  Fd standardOutput, standardError;  // our read ends
  std::mutex inputMutex;             // one writer at a time; never held with `mutex`
  Fd standardInput;                  // our write end, with ProcessOptions::inputPipe

  // Under `mutex`.
  void KillLocked(ProcessEnd reason) {
    // Once reaped, the number may belong to another process, so nothing is signalled any more.
    if (pid <= 0 || reaped) return;
    // The first reason stays: a child killed for its time-out and then cancelled still counts as
    // TimedOut.
    if (!killedAs) killedAs = reason;
    ::kill(-pid, SIGKILL);  // the child leads its own group: grandchildren go too
    ::kill(pid, SIGKILL);
  }
};

namespace {

// Live children, for the shut-down. Never destroyed, so detached monitors that outlive
// main() still find it.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::shared_ptr<ChildState>> live;
  bool refusing = false;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// An inherited LC_ALL is left out before ours is added, since with two entries of one name it
// would be open which one the child sees.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("LC_ALL=")) continue;
    entries.emplace_back(text);
  }
  entries.emplace_back("LC_ALL=C");
  return entries;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Starts the child under the registry's lock; fills state.pid and the read ends, or
// result.startError.
void Spawn(ChildState& state) {
  const ProcessOptions& options = state.options;
  if (options.program.empty()) {
    state.result.startError = "no program given";
    return;
  }
  // -1 stands for a pipe that was not made: the Fd built from it is invalid, and the valid() tests
  // below skip it.
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  Fd outputFile;
  // The file is opened here and not in the child, so a failure gets its own message and a relative
  // path counts from our current folder, not from workingFolder.
  if (!options.standardOutputFile.empty()) {
    outputFile = Fd(::open(options.standardOutputFile.c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!outputFile.valid()) {
      state.result.startError = "cannot create \"" + options.standardOutputFile.string() +
                                "\": " + ErrnoText(errno);
      return;
    }
  } else if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    state.result.startError = "no pipe: " + ErrnoText(errno);
    return;
  }
  // Owned from here on, so each early return closes what was opened. On success the child's ends
  // close when Spawn returns; a write end left open here would keep the pipe from ever reporting
  // its end.
  Fd outRead(outPipe[0]), outWrite(outPipe[1]);
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    state.result.startError = "no pipe: " + ErrnoText(errno);
    return;
  }
  Fd errRead(errPipe[0]), errWrite(errPipe[1]);
  int inPipe[2] = {-1, -1};
  if (options.inputPipe && ::pipe2(inPipe, O_CLOEXEC) != 0) {
    state.result.startError = "no pipe: " + ErrnoText(errno);
    return;
  }
  Fd inRead(inPipe[0]), inWrite(inPipe[1]);

  SpawnSetup setup;
  if (inRead.valid())
    ::posix_spawn_file_actions_adddup2(&setup.actions_, inRead.get(), STDIN_FILENO);
  else
    ::posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions_,
                                     outputFile.valid() ? outputFile.get() : outWrite.get(),
                                     STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&setup.actions_, errWrite.get(), STDERR_FILENO);
  if (!options.workingFolder.empty())
    ::posix_spawn_file_actions_addchdir_np(&setup.actions_, options.workingFolder.c_str());

  // Blocked and ignored signals are inherited through exec. The child therefore starts with
  // nothing blocked and default handling, whatever the calling thread had set. Process group 0
  // makes it the leader of a new group, which KillLocked relies on.
  sigset_t noSignals, allSignals;
  sigemptyset(&noSignals);
  sigfillset(&allSignals);
  ::posix_spawnattr_setsigmask(&setup.attributes_, &noSignals);
  ::posix_spawnattr_setsigdefault(&setup.attributes_, &allSignals);
  ::posix_spawnattr_setpgroup(&setup.attributes_, 0);
  ::posix_spawnattr_setflags(&setup.attributes_,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> argvText;
  argvText.push_back(options.program.string());
  argvText.insert(argvText.end(), options.arguments.begin(), options.arguments.end());
  // The pointers lead into argvText, so that vector must be complete before they are taken:
  // growing it later could move the strings. The same holds for envText and envp.
  std::vector<char*> argv;
  for (std::string& argument : argvText) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string program = options.program.string();
  // "dcraw" is searched for in PATH, while "./dcraw" or "/usr/bin/dcraw" is run as the path it is.
  const bool searchPath = program.find('/') == std::string::npos;
  pid_t pid = -1;
  const int error =
      searchPath ? ::posix_spawnp(&pid, program.c_str(), &setup.actions_, &setup.attributes_,
                                  argv.data(), envp.data())
                 : ::posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attributes_,
                                 argv.data(), envp.data());
  // posix_spawn returns its error code instead of setting errno. result.end still has its default,
  // NotStarted.
  if (error != 0) {
    state.result.startError = "cannot start \"" + program + "\": " + ErrnoText(error);
    return;
  }
  state.pid = pid;
  // Just our ends become non-blocking, so that Drain and WriteInput can stop when nothing moves;
  // the child's ends keep blocking as programs expect.
  if (outRead.valid()) {
    ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
    state.standardOutput = std::move(outRead);
  }
  ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);
  state.standardError = std::move(errRead);
  if (inWrite.valid()) {
    ::fcntl(inWrite.get(), F_SETFL, O_NONBLOCK);
    state.standardInput = std::move(inWrite);
  }
}

// Reads what is there without blocking; closes the descriptor at its end. The bytes go to
// `sink` when there is one, else into `into` up to `limit`; `cut`, when given, is set once
// bytes are dropped for the limit.
void Drain(Fd& fd, std::string& into, std::size_t limit,
           const std::function<void(std::string_view)>& sink, bool* cut = nullptr) {
  char buffer[65536];
  while (fd.valid()) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got > 0 && sink) {
      sink(std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got > 0) {
      // With a limit of 10, 8 bytes kept and 5 read, room is 2: two bytes are appended, three
      // dropped and `cut` is set. Reading goes on at the limit, with room 0, to keep the pipe
      // empty.
      const std::size_t room = into.size() < limit ? limit - into.size() : 0;
      into.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      if (cut && static_cast<std::size_t>(got) > room) *cut = true;
    } else if (got == 0) {
      fd.Reset();
    } else if (errno == EINTR) {
      continue;
    } else {
      // Nothing to read for now keeps the descriptor for the next round; a real error closes it,
      // or poll would keep reporting it.
      if (errno != EAGAIN && errno != EWOULDBLOCK) fd.Reset();
      return;
    }
  }
}

void DrainBoth(ChildState& state) {
  const ProcessOptions& options = state.options;
  Drain(state.standardOutput, state.result.standardOutput, options.captureLimit, options.onOutput,
        &state.result.standardOutputCut);
  Drain(state.standardError, state.result.standardError, options.captureLimit, options.onErrorOutput);
}

// Each round waits for output, drains it and asks once whether the child has ended. The loop is
// left only when the child is reaped: a time-out merely kills, and a later round picks up the end.
void Monitor(const std::shared_ptr<ChildState>& state) {
  const bool hasDeadline = state->options.timeout.has_value();
  const Clock::time_point deadline =
      Clock::now() + state->options.timeout.value_or(std::chrono::milliseconds(0));
  int status = 0;
  for (;;) {
    pollfd fds[2];
    nfds_t count = 0;
    // A closed stream is left out. With both closed, poll is just a pause of 5 ms, so the loop
    // does not spin.
    for (Fd* fd : {&state->standardOutput, &state->standardError})
      if (fd->valid()) fds[count++] = {fd->get(), POLLIN, 0};
    // The child's end is not a descriptor event: look for it every few milliseconds.
    ::poll(fds, count, 5);
    DrainBoth(*state);

    // waitpid and `reaped` change under one lock: otherwise a Kill between the two could signal a
    // number that is already free.
    std::lock_guard<std::mutex> lock(state->mutex);
    const pid_t done = ::waitpid(state->pid, &status, WNOHANG);
    if (done == state->pid) {
      state->reaped = true;
      break;
    }
    if (done < 0 && errno == ECHILD) {
      // Someone else reaped it (SIGCHLD ignored): how it ended is unknown, not a success.
      state->reaped = true;
      status = -1;
      break;
    }
    // This comes true again in each round after the deadline until the child is reaped; the
    // repeated kill does no harm and killedAs keeps its first value.
    if (hasDeadline && Clock::now() >= deadline) state->KillLocked(ProcessEnd::TimedOut);
  }
  // Whatever the child wrote before it ended is in the pipes now; a grandchild that
  // keeps them open does not hold us up.
  DrainBoth(*state);
  state->standardOutput.Reset();
  state->standardError.Reset();

  // The order of the cases matters. A child that ended with 0 before the kill reached it counts as
  // Exited, a success; any other end after a kill is reported as the reason for the kill. killedAs
  // can be read without the lock, since KillLocked changes nothing once `reaped` is set.
  ProcessResult& result = state->result;
  if (status == -1) {
    result.end = ProcessEnd::Signalled;
    result.standardError += "(the program's end could not be observed)";
  } else if (state->killedAs && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    result.end = *state->killedAs;
  } else if (WIFEXITED(status)) {
    result.end = ProcessEnd::Exited;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.end = ProcessEnd::Signalled;
    result.signal = WTERMSIG(status);
  } else {
    result.end = ProcessEnd::Signalled;
  }
}

// Ends the monitor's work: result published, registry told.
void Finish(const std::shared_ptr<ChildState>& state) {
  {
    // The child's lock is let go before the registry's is taken. CancelAllChildProcesses takes
    // them the other way round, so holding both here could deadlock.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->finished = true;
  }
  state->ended.notify_all();
  Registry& registry = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.erase(state);
  }
  registry.changed.notify_all();
}

// Spawns under the registry lock, so a shut-down either sees the child or refuses it.
bool Launch(const std::shared_ptr<ChildState>& state) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (registry.refusing) {
    state->result.startError = "the program is shutting down";
  } else {
    Spawn(*state);
    // Spawn reports success through pid alone, which stays -1 when nothing was started.
    if (state->pid > 0) {
      registry.live.insert(state);
      return true;
    }
  }
  // No other thread knows this state yet, so no lock is needed. Being finished already, it makes a
  // later Wait return at once with startError.
  state->finished = true;
  return false;
}

// An exception from the onOutput or onErrorOutput function also ends up here, so a throwing one
// gets its child killed and reported as Cancelled.
void MonitorSafely(const std::shared_ptr<ChildState>& state) {
  try {
    Monitor(state);
  } catch (...) {
    // Monitor only allocates; running out of memory must still end the child and the wait.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->KillLocked(ProcessEnd::Cancelled);
    if (!state->reaped) {
      int status = 0;
      ::waitpid(state->pid, &status, 0);
      state->reaped = true;
    }
    state->result.end = ProcessEnd::Cancelled;
  }
}

void RunMonitor(const std::shared_ptr<ChildState>& state) {
  MonitorSafely(state);
  Finish(state);
}

// A child that was started but whose monitor thread could not be: nobody would reap it or
// end its waits, so it is killed and reaped here and counts as not started.
void AbandonChild(const std::shared_ptr<ChildState>& state, const char* why) noexcept {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->KillLocked(ProcessEnd::Cancelled);
    int status = 0;
    // A signal may interrupt the wait, so it is repeated; giving up there would leave a zombie.
    while (!state->reaped && ::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
    }
    state->reaped = true;
    state->standardOutput.Reset();
    state->standardError.Reset();
    state->result.end = ProcessEnd::NotStarted;
    // Memory may be what ran out: the account is best effort, the reaping is not.
    try {
      state->result.startError = std::string("no thread to follow it: ") + why;
      LogLine("\"" + state->options.program.string() + "\" was stopped: " + state->result.startError);
    } catch (...) {
    }
  }
  Finish(state);
}

// Starts the thread that follows a launched child; when it cannot start, the child is
// abandoned (above) and false is returned.
template <typename Body>
bool StartMonitorThread(const std::shared_ptr<ChildState>& state, Body&& body, std::thread& into) {
  // When the thread cannot be created, `into` stays empty, which is how ~ChildProcess knows that
  // there is nothing to join.
  try {
    into = std::thread(std::forward<Body>(body));
    return true;
  } catch (const std::exception& error) {
    AbandonChild(state, error.what());
  } catch (...) {
    AbandonChild(state, "unknown failure");
  }
  return false;
}

}  // namespace

std::string ProcessResult::Describe(std::string_view name) const {
  std::string text(name);
  switch (end) {
    case ProcessEnd::NotStarted:
      text += " could not be started: " + startError;
      return text;
    case ProcessEnd::Exited:
      text += exitCode == 0 ? " ended normally" : " failed with exit code " + std::to_string(exitCode);
      break;
    case ProcessEnd::Signalled:
      text += " was ended by signal " + std::to_string(signal);
      break;
    case ProcessEnd::TimedOut:
      text += " did not finish in time and was stopped";
      break;
    case ProcessEnd::Cancelled:
      text += " was stopped";
      break;
  }
  // Trailing line ends and blanks go first, so that a program that wrote just "\n" adds no empty
  // ": ". Of 5000 characters, the first 2000 and "..." are shown.
  std::string errors = standardError;
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r' || errors.back() == ' '))
    errors.pop_back();
  constexpr std::size_t kShown = 2000;
  if (errors.size() > kShown) errors = errors.substr(0, kShown) + "...";
  if (!errors.empty()) text += ": " + errors;
  return text;
}

void CheckProcessSucceeded(const ProcessResult& result, std::string_view name) {
  if (!result.Succeeded()) throw ProcessFailure(result.Describe(name), result);
}

ChildProcess::ChildProcess(ProcessOptions options) : state_(std::make_shared<ChildState>()) {
  state_->options = std::move(options);
  // The thread gets its own reference to the state and none to this object.
  if (Launch(state_)) StartMonitorThread(state_, [state = state_] { RunMonitor(state); }, monitor_);
}

ChildProcess::~ChildProcess() {
  // Not joinable means that the child never started or was abandoned, and is already dealt with.
  // Kill comes before the join, which would otherwise last as long as the child runs.
  if (monitor_.joinable()) {
    Kill();
    monitor_.join();
  }
}

bool ChildProcess::Running() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return !state_->finished;
}

const ProcessResult& ChildProcess::Wait() {
  UiDispatcher& dispatcher = Dispatcher();
  if (dispatcher.IsUiThread()) {
    // Waits in slices of 1 ms and serves the queue between them, with the lock released, so that a
    // queued call may itself use this child. The break leaves the outer loop, as the wait is not
    // one.
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (state_->ended.wait_for(lock, std::chrono::milliseconds(1),
                                   [&] { return state_->finished; }))
          break;
      }
      dispatcher.ProcessQueuedCalls();
    }
  } else {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ended.wait(lock, [&] { return state_->finished; });
  }
  // Read without the lock: nothing writes the result once `finished` is set. The reference is good
  // for as long as this object lives.
  return state_->result;
}

bool ChildProcess::WaitFor(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->ended.wait_for(lock, limit, [&] { return state_->finished; });
}

void ChildProcess::Kill() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->KillLocked(ProcessEnd::Cancelled);
}

namespace {

// One write to a pipe whose reader may be gone: EPIPE instead of a SIGPIPE that would end
// the program. The signal is held back for this thread and, if raised, taken off again.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = ::write(fd, data, size);
  // Kept because the calls below may change errno, which the caller looks at to tell a full pipe
  // from a closed one.
  const int error = errno;
  if (written < 0 && error == EPIPE) {
    // A zero time-out takes the pending signal if there is one and never waits. It must be gone
    // before the old mask returns, or it would be delivered then.
    const timespec none{};
    while (::sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace

bool ChildProcess::WriteInput(std::string_view bytes, std::chrono::milliseconds limit) {
  std::lock_guard<std::mutex> lock(state_->inputMutex);
  Fd& input = state_->standardInput;
  // The deadline covers the whole text, not each piece. It is looked at only when the pipe is
  // full, so even a limit of 0 writes what fits at once.
  const Clock::time_point deadline = Clock::now() + limit;
  while (!bytes.empty()) {
    if (!input.valid()) return false;
    const ssize_t written = WriteWithoutSigpipe(input.get(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // With 250 ms left and a child that does not read, the polls last about 100, 100 and 50 ms,
      // and then false is returned. Part of the bytes may have been written by then.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{input.get(), POLLOUT, 0};
      ::poll(&fd, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 100)));
      continue;
    }
    input.Reset();  // the child closed its end or ended
    return false;
  }
  return true;
}

void ChildProcess::CloseInput() {
  // Waits for a WriteInput in progress on another thread, so the descriptor is not closed, and its
  // number not reused, in the middle of a write.
  std::lock_guard<std::mutex> lock(state_->inputMutex);
  state_->standardInput.Reset();
}

ProcessResult RunChildProcess(ProcessOptions options) {
  ChildProcess child(std::move(options));
  // Returned by value: the result is copied before `child` and its state go.
  return child.Wait();
}

std::optional<ProcessResult> StartDetachedChildProcess(
    ProcessOptions options, std::function<void(const ProcessResult&)> onEnd) {
  auto state = std::make_shared<ChildState>();
  state->options = std::move(options);
  if (!Launch(state)) return state->result;
  std::thread monitor;
  const bool started = StartMonitorThread(
      state,
      [state, onEnd = std::move(onEnd)] {
        MonitorSafely(state);
        // onEnd runs before Finish, so the child still counts as live meanwhile and
        // CancelAllChildProcesses waits for the callback too. What it throws is swallowed, since
        // an exception leaving a thread would end the program.
        if (onEnd) {
          try {
            onEnd(state->result);
          } catch (...) {
          }
        }
        Finish(state);
      },
      monitor);
  if (!started) return state->result;
  // The thread keeps the state alive by its own reference, so nothing here has to outlive this
  // call.
  monitor.detach();
  return std::nullopt;
}

void CancelAllChildProcesses() {
  Registry& registry = TheRegistry();
  std::unique_lock<std::mutex> lock(registry.mutex);
  // Set under the lock that Launch holds while spawning: a child is either in `live` for the loop
  // below or is refused.
  registry.refusing = true;
  for (const std::shared_ptr<ChildState>& state : registry.live) {
    std::lock_guard<std::mutex> childLock(state->mutex);
    state->KillLocked(ProcessEnd::Cancelled);
  }
  // The wait releases the registry's lock, which each Finish needs to take its child out. After
  // five seconds it gives up, even if some monitors are still busy.
  registry.changed.wait_for(lock, std::chrono::seconds(5), [&] { return registry.live.empty(); });
}

void AllowChildProcesses() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.refusing = false;
}

int LiveChildProcessCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<int>(registry.live.size());
}

}  // namespace quintaro
