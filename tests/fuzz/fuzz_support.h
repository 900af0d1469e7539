#pragma once
// What the fuzz targets share: quiet logging and a private folder for targets that need files.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace quintaro::fuzz {

// Once per process: the log goes nowhere (a fuzzer logs millions of refused inputs).
inline void Quiet() {
  static const bool once = [] {
    SetLogSink([](const std::string&) {});
    return true;
  }();
  (void)once;
}

// A folder of this process, removed when it ends.
inline const std::filesystem::path& PrivateFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A broken promise of the code under test: libFuzzer saves the input as a crash.
[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "Broken promise: %s\n", what);
  std::abort();
}

}  // namespace quintaro::fuzz
