#include "platform/own_session_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quintaro {

namespace {

// Only async-signal-safe calls from here on: the parent may run other threads.
[[noreturn]] void ReportAndExit(int errorPipe, int error) {
  (void)!::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void RunGrandchild(const char* program, char* const* argv, int errorPipe) {
  // The program gets a clean signal state and none of our descriptors.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &fallback, nullptr);
  const int input = ::open("/dev/null", O_RDONLY);
  if (input >= 0 && input != STDIN_FILENO) {
    ::dup2(input, STDIN_FILENO);
    ::close(input);
  }
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // the error pipe is close-on-exec already
  ::execve(program, argv, environ);
  ReportAndExit(errorPipe, errno);
}

}  // namespace

OwnSessionStart StartInOwnSession(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments) {
  OwnSessionStart outcome;
  if (program.empty() || !program.has_parent_path()) {
    outcome.error = "not a path to a program: \"" + program.string() + "\"";
    return outcome;
  }
  // Everything the children need is made before the fork.
  std::vector<std::string> argvText;
  argvText.push_back(program.string());
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argvText) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string programText = program.string();

  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    outcome.error = std::string("no pipe: ") + std::strerror(errno);
    return outcome;
  }
  // Fork twice: the middle process leaves at once and we reap it, so the program is
  // nobody's child of ours; setsid gives it its own session and process group.
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::close(errorPipe[0]);
    if (::setsid() < 0) ReportAndExit(errorPipe[1], errno);
    const pid_t grandchild = ::_Fork();
    if (grandchild == 0) RunGrandchild(programText.c_str(), argv.data(), errorPipe[1]);
    if (grandchild < 0) ReportAndExit(errorPipe[1], errno);
    ::_exit(0);
  }
  ::close(errorPipe[1]);
  if (middle < 0) {
    outcome.error = std::string("cannot fork: ") + std::strerror(errno);
    ::close(errorPipe[0]);
    return outcome;
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // End of file without a word: the exec succeeded (the pipe closed on exec).
  int error = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  if (got == sizeof error) {
    outcome.error = "cannot start \"" + programText + "\": " + std::strerror(error);
    return outcome;
  }
  outcome.started = true;
  return outcome;
}

}  // namespace quintaro
