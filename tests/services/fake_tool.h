#pragma once
// A stand-in for an outside program (dcraw, exiftool, the front end): a shell script in
// its own folder that records every call's arguments and answers with canned standard
// output, error output and exit code, optionally after a delay or held until released.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

namespace quintaro::testing_support {

class FakeTool {
 public:
  FakeTool(const std::filesystem::path& folder, const std::string& name) : folder_(folder / (name + ".fake")) {
    std::filesystem::create_directories(folder_);
    program_ = folder_ / name;
    // Arguments are kept NUL-separated, each call ending in an empty argument "\x01".
    WriteFileAtomically(program_,
                        "#!/bin/sh\n"
                        "dir=$(dirname \"$0\")\n"
                        "[ -f \"$dir/delay\" ] && sleep \"$(cat \"$dir/delay\")\"\n"
                        // Held: say so, then wait until the test lets go.
                        "if [ -f \"$dir/hold\" ]; then : > \"$dir/held\";\n"
                        "  while [ -f \"$dir/hold\" ]; do sleep 0.01; done; fi\n"
                        // One write per call, so calls running side by side never mix.
                        "call=\"$dir/call.$$\"\n"
                        "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\001\\0'; } > \"$call\"\n"
                        "cat \"$call\" >> \"$dir/calls\"; rm -f \"$call\"\n"
                        "[ -f \"$dir/stdout\" ] && cat \"$dir/stdout\"\n"
                        "[ -f \"$dir/stderr\" ] && cat \"$dir/stderr\" >&2\n"
                        "exit \"$(cat \"$dir/exit\" 2>/dev/null || echo 0)\"\n");
    ::chmod(program_.c_str(), 0755);
  }

  const std::filesystem::path& program() const { return program_; }
  void SetOutput(const std::string& bytes) const { WriteFileAtomically(folder_ / "stdout", bytes); }
  void SetError(const std::string& text) const { WriteFileAtomically(folder_ / "stderr", text); }
  void SetExitCode(int code) const { WriteFileAtomically(folder_ / "exit", std::to_string(code)); }
  void SetDelay(const std::string& seconds) const { WriteFileAtomically(folder_ / "delay", seconds); }

  // A latch: from HoldCalls on, a call that starts waits until Release; WaitUntilHeld
  // returns true once one is waiting (false after `timeout`).
  void HoldCalls() const { WriteFileAtomically(folder_ / "hold", ""); }
  bool WaitUntilHeld(std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::error_code ec;
    while (!std::filesystem::exists(folder_ / "held", ec)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void Release() const { std::filesystem::remove(folder_ / "hold"); }

  // The arguments of every call so far, in order.
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    std::error_code ec;
    if (!std::filesystem::exists(folder_ / "calls", ec)) return calls;
    const std::string log = ReadWholeFile(folder_ / "calls");
    std::vector<std::string> current;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\0', start)) != std::string::npos; start = end + 1) {
      std::string argument = log.substr(start, end - start);
      if (argument == "\x01") {
        calls.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(std::move(argument));
      }
    }
    return calls;
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path program_;
};

// Every entry of a folder, by name (to prove nothing was written beside a picture).
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quintaro::testing_support
