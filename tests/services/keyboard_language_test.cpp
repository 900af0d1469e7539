/*
 * Runs the choice of keyboard language against a map in place of environment variables and a
 * temporary keyboard file, then checks the code and the id it maps to.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/atomic_file.h"
#include "services/dictionary/keyboard_language.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using testing_support::TempFolder;

SystemKeyboardLanguages FromEnvironment(std::map<std::string, std::string> variables,
                                        const std::filesystem::path& keyboardFile) {
  // The lambda holds its own copy of the map, since the parameter is gone once this function
  // returns. An absent name gives nullopt, not an empty string.
  return SystemKeyboardLanguages(
      [variables](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
      },
      keyboardFile);
}

TEST(KeyboardLanguage, LastLayoutThenTheLocale) {
  TempFolder folder;
  const auto keyboard = folder / "keyboard";
  WriteFileAtomically(keyboard, "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us,ru\"\nXKBVARIANT=\",\"\n");
  const auto none = folder / "missing";
  // The rows show the precedence: XKB_DEFAULT_LAYOUT beats the file (de, not ru), the file beats
  // LANG (ru, not pl), and LC_ALL beats LANG. A variant in brackets is ignored, at counts as de
  // and latam as es.
  struct Case {
    std::map<std::string, std::string> environment;
    std::filesystem::path file;
    const char* code;
    int id;
  } cases[] = {
      {{{"XKB_DEFAULT_LAYOUT", "us,de"}, {"LANG", "pl_PL.UTF-8"}}, keyboard, "de", 2},
      {{{"XKB_DEFAULT_LAYOUT", "gb,fr(azerty)"}}, none, "fr", 3},
      {{{"XKB_DEFAULT_LAYOUT", "es,at"}}, none, "de", 2},
      {{{"LANG", "pl_PL.UTF-8"}}, keyboard, "ru", 5},
      {{{"LANG", "pl_PL.UTF-8"}}, none, "pl", 1},
      {{{"LC_ALL", "es_ES@euro"}, {"LANG", "pl_PL"}}, none, "es", 4},
      {{{"LANG", "C"}}, none, "", 6},
      {{}, none, "", 6},
      {{{"XKB_DEFAULT_LAYOUT", "us,gb,de,fr,es,ru,ch,at,cz,ua,pl,latam"}}, none, "es", 4},
  };
  for (const Case& c : cases) {
    const std::string code = KeyboardLanguageCode(FromEnvironment(c.environment, c.file));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(LanguageIdForCode(code), c.id) << c.code;
  }
  // Only the first 40 layouts count, as the system's list holds no more.
  std::string many;
  // The trailing comma makes "de" the 41st entry, so the answer stays "pl".
  for (int i = 0; i < 40; ++i) many += "pl,";
  EXPECT_EQ(KeyboardLanguageCode(FromEnvironment({{"XKB_DEFAULT_LAYOUT", many + "de"}}, none)), "pl");
}

}  // namespace
}  // namespace quintaro
