/*
 * Finds the language codes of the system's keyboard layouts and turns the last of them into a
 * language id. The layout list is looked for in the environment, then in the keyboard file, and
 * the locale variables are asked only when neither yields a layout. Environment and file path are
 * passed in, so the lookup can run without touching the real system.
 */
#include "services/dictionary/keyboard_language.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace quintaro {

namespace {

// Splits at commas and spaces and drops quotes, which the keyboard file may put around its value:
// "us, de" in quotes gives us and de. Empty items are left out.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ',' || c == ' ') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else if (c != '"' && c != '\'') {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// XKB layouts are mostly named after countries; the language is what matters here.
std::string LanguageOfLayout(std::string layout) {
  // The variant in brackets says nothing about the language: "de(nodeadkeys)" becomes "de".
  if (const size_t variant = layout.find('('); variant != std::string::npos) layout.resize(variant);
  static const std::map<std::string, std::string> kLanguageOfCountry = {
      {"at", "de"}, {"ch", "de"}, {"latam", "es"}, {"us", "en"}, {"gb", "en"},
      {"by", "be"}, {"ua", "uk"}, {"cz", "cs"},    {"se", "sv"}, {"dk", "da"},
  };
  if (const auto it = kLanguageOfCountry.find(layout); it != kLanguageOfCountry.end())
    return it->second;
  // A layout outside the table is taken to be named like its language, as "pl" and "fr" are.
  return layout;
}

std::string LanguageOfLocale(const std::string& locale) {
  // "de_AT.UTF-8" gives "de"; without a separator the whole text is kept.
  const size_t end = locale.find_first_of("_.@");
  return locale.substr(0, end);
}

std::optional<std::string> KeyboardFileLayouts(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // A file that cannot be opened ends the loop at once and counts as having no layouts.
  while (std::getline(in, line))
    if (line.rfind("XKBLAYOUT=", 0) == 0) return line.substr(10);
  return std::nullopt;
}

}  // namespace

SystemKeyboardLanguages::SystemKeyboardLanguages()
    : SystemKeyboardLanguages(
          [](const char* name) -> std::optional<std::string> {
            if (const char* value = std::getenv(name)) return std::string(value);
            return std::nullopt;
          },
          "/etc/default/keyboard") {}

SystemKeyboardLanguages::SystemKeyboardLanguages(Environment environment,
                                                 std::filesystem::path keyboardFile)
    : environment_(std::move(environment)), keyboard_file_(std::move(keyboardFile)) {}

std::vector<std::string> SystemKeyboardLanguages::LayoutLanguages() const {
  std::optional<std::string> layouts = environment_("XKB_DEFAULT_LAYOUT");
  // An empty variable is treated like an unset one.
  if (!layouts || layouts->empty()) layouts = KeyboardFileLayouts(keyboard_file_);
  std::vector<std::string> languages;
  if (layouts)
    for (const std::string& layout : SplitList(*layouts)) languages.push_back(LanguageOfLayout(layout));
  if (!languages.empty()) return languages;
  // In the order of precedence the locale system itself uses; "C" and "POSIX" name no language.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto locale = environment_(name);
    if (locale && !locale->empty() && *locale != "C" && *locale != "POSIX")
      return {LanguageOfLocale(*locale)};
  }
  return {};
}

std::string KeyboardLanguageCode(const KeyboardLanguageSource& source) {
  std::vector<std::string> languages = source.LayoutLanguages();
  // Cut before the last entry is taken: of 45 layouts, the 40th decides.
  if (languages.size() > kMaxKeyboardLayouts) languages.resize(kMaxKeyboardLayouts);
  return languages.empty() ? std::string() : languages.back();
}

int LanguageIdForCode(std::string_view code) {
  static const std::map<std::string_view, int> kIds = {
      {"pl", 1}, {"de", 2}, {"fr", 3}, {"es", 4}, {"ru", 5}};
  const auto it = kIds.find(code);
  return it == kIds.end() ? 6 : it->second;
}

}  // namespace quintaro
