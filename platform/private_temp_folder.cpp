/*
 * Makes a uniquely named folder and deletes it with the object.
 */
#include "platform/private_temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quintaro {

PrivateTempFolder::PrivateTempFolder(const std::filesystem::path& parent, std::string_view prefix) {
  std::error_code ec;
  // The error is not looked at: a parent that is still missing makes mkdtemp fail next.
  std::filesystem::create_directories(parent, ec);
  // mkdtemp overwrites the six X's in place, so path_ gets the finished name.
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Could not create a temporary folder in \"" + parent.string() +
                             "\": " + std::strerror(errno));
  path_ = pattern;
}

PrivateTempFolder::~PrivateTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quintaro
