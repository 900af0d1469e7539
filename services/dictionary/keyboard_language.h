#pragma once
// Which language to start in when none is stored: the language of the last keyboard
// layout in the system's list. On Linux the list comes from the keyboard layouts the
// session or the system names (XKB_DEFAULT_LAYOUT, else XKBLAYOUT of
// /etc/default/keyboard); without any, from the locale.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintaro {

class KeyboardLanguageSource {
 public:
  virtual ~KeyboardLanguageSource() = default;
  // ISO 639 language codes ("pl", "de", ...) of the installed layouts, in list order.
  virtual std::vector<std::string> LayoutLanguages() const = 0;
};

class SystemKeyboardLanguages : public KeyboardLanguageSource {
 public:
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  // Defaults: the process environment and /etc/default/keyboard.
  SystemKeyboardLanguages();
  SystemKeyboardLanguages(Environment environment, std::filesystem::path keyboardFile);
  std::vector<std::string> LayoutLanguages() const override;

 private:
  Environment environment_;
  std::filesystem::path keyboard_file_;
};

// At most this many layouts are looked at, as the system's list call returns.
inline constexpr size_t kMaxKeyboardLayouts = 40;

// The language of the last layout (of the first kMaxKeyboardLayouts); empty when none.
std::string KeyboardLanguageCode(const KeyboardLanguageSource& source);

// "pl" 1, "de" 2, "fr" 3, "es" 4, "ru" 5, anything else 6 (no translation).
int LanguageIdForCode(std::string_view code);

}  // namespace quintaro
