/*
 * Turns the lines of a small text file into numbers and back. Reading reports failure as nullopt,
 * so callers can treat a missing and a damaged file alike, while a failed write throws. Both
 * parsers strip blanks and one plus, then demand that from_chars uses up the whole rest, so a
 * half-readable number counts as unreadable.
 */
#include "services/sidecars/sidecar_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/atomic_file.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// from_chars takes a '-' but no '+'.
std::string_view WithoutPlus(std::string_view text) {
  // The look at the second character keeps "+-5" from passing as "-5"; a lone "+" stays and is
  // refused by from_chars.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

bool OnlyNumberCharacters(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+'))
      return false;
  return true;
}

}  // namespace

std::vector<std::string> SplitSidecarLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is one break, but an empty line still counts: "a\r\n\r\nb" gives "a", "" and "b".
    // Readers that find values by line number rely on this.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::optional<std::vector<std::string>> ReadSidecarLines(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxSidecarTextBytes) return std::nullopt;
  try {
    return SplitSidecarLines(ReadWholeFile(file, kMaxSidecarTextBytes));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WriteSidecarLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFileAtomically(file, text);
}

std::optional<int> ParseSidecarInteger(std::string_view text) {
  text = WithoutPlus(TrimBlanks(text));
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.5" stops at the point with ".5" left over, so it is refused instead of being read as 12.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseSidecarFloat(std::string_view text) {
  std::string number(WithoutPlus(TrimBlanks(text)));
  // A comma is always the decimal separator: "1,5" reads as 1.5, while "1,234.5" becomes "1.234.5"
  // and is refused at the second point.
  for (char& c : number)
    if (c == ',') c = '.';
  // Refuses "nan", "inf" and hexadecimal forms before from_chars sees them.
  if (number.empty() || !OnlyNumberCharacters(number)) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FormatSidecarFloat(double value) {
  // Negative zero equals 0.0 and loses its sign here. NaN and infinities are written as "0"
  // because ParseSidecarFloat would refuse them.
  if (value == 0.0 || !std::isfinite(value)) return "0";
  char buffer[64];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as "0.3". Large values get an
  // exponent, such as "1e+20", which ParseSidecarFloat accepts.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatSidecarInteger(int value) { return std::to_string(value); }

}  // namespace quintaro
