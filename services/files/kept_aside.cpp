/*
 * Moves a file out of the way with a single rename in its own folder, and hands file-system errors
 * back as text instead of throwing them.
 */
#include "services/files/kept_aside.h"

#include <system_error>

namespace quintaro {

namespace fs = std::filesystem;

std::optional<fs::path> KeepAsideAsBad(const fs::path& file, std::string& failure) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    failure = ec ? ec.message() : "it is not a file";
    return std::nullopt;
  }
  const fs::path bad = file.string() + ".bad";
  fs::rename(file, bad, ec);
  if (ec) {
    failure = ec.message();
    return std::nullopt;
  }
  return bad;
}

}  // namespace quintaro
