#pragma once
// Text files from other programs (develop presets) arrive in any of a few encodings. A byte
// order mark decides between UTF-8, UTF-16LE and UTF-16BE; a file without one that starts
// with an ASCII character beside a zero byte is read as UTF-16 of that order; anything else
// is UTF-8, where a byte that is not part of a valid sequence is read as Windows-1252 (the
// code page such files were most often written in on Windows).

#include <string>
#include <string_view>

namespace quintaro {

// The text of `bytes` as UTF-8. Never fails: unpaired UTF-16 surrogates become U+FFFD.
std::string DecodeTextBytes(std::string_view bytes);

}  // namespace quintaro
