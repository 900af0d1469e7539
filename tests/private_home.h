#pragma once
// A home of the running test program's own: a fresh temporary folder that HOME and the
// XDG folders point into for the life of the process (the programs a test starts inherit
// it), removed at the end. Settings, logs, caches and the trash a test writes land there,
// never in the files of the user who runs the suite. Made once, before anything reads
// the environment.

#include <stdlib.h>

#include <filesystem>
#include <utility>

#include "test_folders.h"

namespace quintaro::testing_support {

class PrivateHome {
 public:
  PrivateHome() : folder_("quintaro-home-"), path_(folder_.path()) {
    ::setenv("HOME", path_.c_str(), 1);
    for (const auto& [variable, folder] : kFolders) {
      const std::filesystem::path path = path_ / folder;
      std::filesystem::create_directories(path);
      ::setenv(variable, path.c_str(), 1);
    }
    std::filesystem::permissions(path_ / "runtime", std::filesystem::perms::owner_all);
    // Fixed names under testing::TempDir() stay this run's own, so two suites running at
    // once (two checkouts, a sanitized build beside the plain one) never share a folder.
    std::filesystem::create_directories(path_ / "tmp");
    ::setenv("TEST_TMPDIR", (path_ / "tmp/").c_str(), 1);
    // The session bus leads to the user's keyring: the tests reach none.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr std::pair<const char*, const char*> kFolders[] = {
      {"XDG_CONFIG_HOME", ".config"},    {"XDG_DATA_HOME", ".local/share"},
      {"XDG_CACHE_HOME", ".cache"},      {"XDG_STATE_HOME", ".local/state"},
      {"XDG_RUNTIME_DIR", "runtime"},
  };
  TempFolder folder_;
  const std::filesystem::path& path_;
};

}  // namespace quintaro::testing_support
