/*
 * Filters text byte by byte into a single path component, then shortens it.
 */
#include "services/export/plain_file_name.h"

#include "services/exiftool/exiftool_metadata.h"

namespace quintaro {

std::string PlainFileName(std::string_view text, std::size_t maxBytes, std::string_view fallback) {
  std::string name;
  name.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    // Looks at the output, not the input, so dots parted only by a dropped control character still
    // merge into one.
    if (c == '.' && !name.empty() && name.back() == '.') continue;
    name.push_back(c == '/' || c == '\\' ? '_' : c);
  }
  name = CutUtf8(name, maxBytes);
  if (name.empty() || name == ".") return std::string(fallback);
  return name;
}

}  // namespace quintaro
