#pragma once
// Text from outside (a date from a picture's metadata, a typed prefix or suffix) that
// becomes a file name: reduced so that it names a file in its folder and nothing else.

#include <cstddef>
#include <string>
#include <string_view>

namespace quintaro {

// Longest name we make, in bytes (what the file systems take).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `text` (UTF-8) as a plain file name: '/' and '\' become '_', control characters go, runs of
// dots shrink to one (so no ".." remains), and the result is cut to `maxBytes` on a character
// boundary. `fallback` when nothing is left.
std::string PlainFileName(std::string_view text, std::size_t maxBytes, std::string_view fallback);

}  // namespace quintaro
