#pragma once
// A folder of our own (mode 0700, unique name) for an outside program's output, removed
// with everything in it when the object goes. Nothing of the user's lies there, so two
// runs on one picture never meet and a user's file is never replaced.

#include <filesystem>
#include <string_view>

namespace quintaro {

class PrivateTempFolder {
 public:
  // Creates `parent` when missing and a new folder "<prefix>XXXXXX" in it; throws
  // std::runtime_error naming the folder when it cannot.
  PrivateTempFolder(const std::filesystem::path& parent, std::string_view prefix);
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quintaro
