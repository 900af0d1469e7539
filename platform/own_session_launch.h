#pragma once
// Starting a program that must outlive us (an installer, the program itself after an
// update): from an argument list, never through a shell, in a session of its own, with
// the user's environment unchanged and standard input from /dev/null. It is not a child
// of ours once started (nothing waits for it, no zombie stays behind), so the process
// runner's shut-down (CancelAllChildProcesses) never kills it.

#include <filesystem>
#include <string>
#include <vector>

namespace quintaro {

struct OwnSessionStart {
  bool started = false;
  // Why it did not start (the program is missing, not executable, ...), for the log.
  std::string error;
};

// `program` is a path; it is run as it stands, never looked up in PATH. Returns once the
// program is running (its exec has succeeded) or has failed to start.
OwnSessionStart StartInOwnSession(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments);

}  // namespace quintaro
