/*
 * Holds a preset as one decoded string and answers each query by searching it afresh; the text is
 * never parsed into a table. ReadNumber and ReadText both cut their value out with ValueAfter, and
 * then one converts it to a double while the other strips quotes and blanks. A missing key is no
 * error for either: it gives nullopt or an empty string.
 */
#include "services/templates/develop_preset_text.h"

#include <charconv>

#include "services/templates/text_decoding.h"

namespace quintaro {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text after the first `entry` up to the next ","; nullopt when `entry` is missing.
std::optional<std::string_view> ValueAfter(std::string_view text, const std::string& entry) {
  const std::size_t at = text.find(entry);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(at + entry.size());
  // With no comma left, find gives npos and substr then takes the whole rest of the text.
  return rest.substr(0, rest.find(','));
}

}  // namespace

TDevelopPresetText::TDevelopPresetText(std::string_view fileBytes) : text_(DecodeTextBytes(fileBytes)) {}

bool TDevelopPresetText::IsDevelopPreset() const {
  return text_.find("type = \"Develop\",") != std::string::npos && text_.find("settings = {") != std::string::npos;
}

std::optional<double> TDevelopPresetText::ReadNumber(std::string_view key) const {
  // The leading tab ties the match to the start of a key: "Tint" must not match inside
  // "IncrementalTint".
  std::optional<std::string_view> value = ValueAfter(text_, "\t" + std::string(key) + " = ");
  if (!value) value = ValueAfter(text_, "\t" + std::string(key) + "2012 = ");
  if (!value) return std::nullopt;

  std::string number(Trimmed(*value));
  for (char& c : number)
    if (c == ',') c = '.';
  std::string_view digits = number;
  // from_chars takes a minus sign but no plus, so "+25" is read as "25".
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double result = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
  // from_chars stops quietly at the first character it can't use: "12abc" would pass as 12 without
  // the check on end.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw TPresetValueError("The preset's value of " + std::string(key) + " is not a number.");
  return result;
}

std::string TDevelopPresetText::ReadText(std::string_view key) const {
  const std::optional<std::string_view> value = ValueAfter(text_, std::string(key) + " = ");
  if (!value) return {};
  std::string unquoted;
  for (char c : *value)
    if (c != '"') unquoted += c;
  return std::string(Trimmed(unquoted));
}

}  // namespace quintaro
