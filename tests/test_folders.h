#pragma once
// Test helpers: a private temporary folder, and XDG folders pointed into it.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace quintaro::testing_support {

// A fresh folder removed at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "quintaro-test-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Sets `name` to `value`; std::nullopt unsets it.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A temporary home: XDG_CONFIG_HOME and XDG_DATA_HOME point into it.
class TempHome {
 public:
  TempHome()
      : config_("XDG_CONFIG_HOME", (folder_ / "config").string()),
        data_("XDG_DATA_HOME", (folder_ / "data").string()) {}
  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path config() const { return folder_ / "config"; }
  std::filesystem::path data() const { return folder_ / "data"; }

 private:
  TempFolder folder_;
  ScopedEnv config_;
  ScopedEnv data_;
};

}  // namespace quintaro::testing_support
