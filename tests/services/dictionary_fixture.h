/*
 * Sets up a translation dictionary on real files in temporary folders. A test passes rows to Ship,
 * which numbers them and writes the translation and language files, and then calls Open for a
 * dictionary that reads those folders with a fixed keyboard list. Ship has to come first if the
 * dictionary is to find the rows; opening again uses the same folders, so stored changes can be
 * checked.
 */
#pragma once
// A dictionary in a temporary home, shipped with the rows a test gives.

#include <filesystem>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "services/dictionary/dictionary_files.h"
#include "services/dictionary/keyboard_language.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quintaro::testing_support {

// Returns the list it was given, so results do not depend on the keyboard layouts of the machine
// running the tests.
class FixedKeyboard : public KeyboardLanguageSource {
 public:
  explicit FixedKeyboard(std::vector<std::string> languages) : languages_(std::move(languages)) {}
  std::vector<std::string> LayoutLanguages() const override { return languages_; }

 private:
  std::vector<std::string> languages_;
};

inline LanguageTable ProgramLanguages() {
  LanguageTable table;
  table.rows = {{1, QString::fromUtf8("Polski")},   {2, "Deutsch"},
                {3, QString::fromUtf8("Français")}, {4, QString::fromUtf8("Español")},
                {5, QString::fromUtf8("Русский")},  {6, "Original"}};
  // One past the highest id above, as the next added language must not reuse one.
  table.nextId = 7;
  return table;
}

// The originals that the dictionary shipped beside the built programs translates.
inline std::set<QString> ShippedTranslatedOriginals() {
  const TranslationTable table = TranslationsFromXml(
      QByteArray::fromStdString(ReadWholeFile(std::filesystem::path(QUINTARO_BIN_DIR) / "translations.xml")));
  // A set, so an original translated into several languages counts once; rows with an empty
  // translation do not count.
  std::set<QString> translated;
  for (const TranslationRow& row : table.rows)
    if (!row.translation.isEmpty()) translated.insert(row.original);
  return translated;
}

// The id 0 is a placeholder that Ship overwrites.
inline TranslationRow Plain(int languageId, const char* original, const char* translation) {
  return {0, languageId, false, QString::fromUtf8(original), QString::fromUtf8(translation)};
}
inline TranslationRow Template(int languageId, const char* original, const char* translation) {
  return {0, languageId, true, QString::fromUtf8(original), QString::fromUtf8(translation)};
}

class DictionaryFixture {
 public:
  // Writes the shipped files beside the "program".
  void Ship(std::vector<TranslationRow> rows, const LanguageTable& languages = ProgramLanguages()) {
    TranslationTable table;
    // The rows were passed by value, so numbering them leaves the caller's list unchanged. Ids run
    // upwards from the table's initial nextId in the order given.
    for (TranslationRow& row : rows) {
      row.id = table.nextId++;
      table.rows.push_back(row);
    }
    WriteFileAtomically(shipped() / kTranslationsFileName, TranslationsToXml(table).toStdString());
    WriteFileAtomically(shipped() / kLanguagesFileName, LanguagesToXml(languages).toStdString());
  }

  std::unique_ptr<TranslationDictionary> Open(std::vector<std::string> keyboard = {"pl"},
                                              const QString& program = "Quintaro") {
    return std::make_unique<TranslationDictionary>(
        program, DictionaryFolders{shipped(), user()},
        std::make_shared<FixedKeyboard>(std::move(keyboard)));
  }

  std::filesystem::path shipped() const { return shipped_.path(); }
  std::filesystem::path user() const { return home_.data() / "Tarvolt" / "Quintaro"; }
  const TempHome& home() const { return home_; }

 private:
  TempHome home_;
  TempFolder shipped_;
};

}  // namespace quintaro::testing_support
