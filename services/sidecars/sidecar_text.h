#pragma once
// The small text files beside a picture (geometry, descriptions of prepared copies):
// ASCII, one value per line. Lines are written with CRLF and read split at CR, LF or CRLF.
// Numbers are written without regard to the user's locale (a '.' before the fraction, at
// most 15 significant digits) and read with '.' or ',' before the fraction, so a file
// survives a change of the decimal separator.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintaro {

// Text sidecars are a few dozen bytes; anything larger is not one of ours.
inline constexpr std::uintmax_t kMaxSidecarTextBytes = 64 * 1024;

// The lines of a text (a last line without a line break counts; a trailing break adds none).
std::vector<std::string> SplitSidecarLines(std::string_view text);

// The file's lines; nullopt when it is missing, unreadable or larger than the limit above.
std::optional<std::vector<std::string>> ReadSidecarLines(const std::filesystem::path& file);

// Writes the lines, each followed by CRLF, atomically. Throws std::runtime_error naming
// the file when it cannot.
void WriteSidecarLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

// A whole decimal integer (blanks around it and one leading sign allowed); nullopt for
// anything else: letters, a fraction, an exponent, a value outside int.
std::optional<int> ParseSidecarInteger(std::string_view text);
// A decimal number with '.' or ',' before the fraction and an optional exponent; nullopt
// for anything else. NaN and infinities are refused; so is a value that overflows.
std::optional<double> ParseSidecarFloat(std::string_view text);

// Shortest form with at most 15 significant digits, '.' before the fraction; -0 as "0".
std::string FormatSidecarFloat(double value);
std::string FormatSidecarInteger(int value);

}  // namespace quintaro
