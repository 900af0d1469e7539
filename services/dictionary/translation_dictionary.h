#pragma once
// The translation dictionary of one program ("Quintaro" or "Kelvaro"): its languages and,
// per language, rows that map an English text to its translation. Every text either
// program shows passes through Translate. The dictionary that ships with the program lies
// beside it; the user's changes are saved to the program data folder and preferred from
// then on. The language and what to do with untranslated texts are the values
// LanguageID and NoTranslationAction of the key "Software\Tarvolt\<program>".
//
// Thread-safe: workers translate their messages too. A dialog asking for a missing
// translation is only ever opened on the UI thread; elsewhere the text is collected.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>

#include "platform/registry.h"
#include "services/dictionary/dictionary_files.h"
#include "services/dictionary/keyboard_language.h"
#include "services/dictionary/text_placeholders.h"

namespace quintaro {

// The choice "What to do when a text isn't translated:".
enum class NoTranslationAction : std::uint32_t { Ignore = 0, Add = 1, Ask = 2 };

inline const char* const kTranslationsFileName = "translations.xml";
inline const char* const kLanguagesFileName = "languages.xml";

struct DictionaryFolders {
  std::filesystem::path shipped;  // beside the program
  std::filesystem::path user;     // the program data folder
};

class TranslationDictionary {
 public:
  // Asked on the UI thread for a text without a translation (the row holds its language
  // and placeholder text, translation empty); true keeps the row as edited.
  using AskForTranslation = std::function<bool(TranslationRow& row)>;

  // Loads the dictionary (a missing or unreadable file leaves its table empty) and the
  // language: the stored LanguageID, else the keyboard's language, which is then stored.
  TranslationDictionary(const QString& program, DictionaryFolders folders,
                        std::shared_ptr<const KeyboardLanguageSource> keyboard);
  // The program's folders and the system's keyboard layouts.
  explicit TranslationDictionary(const QString& program);
  static DictionaryFolders DefaultFolders(const QString& program);

  // `text` in the current language (`languageId` 0) or in that language; see the rules
  // in the implementation. Collects untranslated texts as NoTranslationAction says.
  QString Translate(const QString& text, int languageId = 0);
  // `text` put through one template row in the current language; empty when no match.
  QString TemplateApplied(const QString& sourceTemplate, const QString& outputTemplate,
                          const QString& text);

  int GetLanguageID() const;
  // Makes that language current and stores it; nothing when there is no such language.
  void SetLanguageID(int languageId);
  std::map<int, QString> GetLanguages() const;
  std::vector<LanguageRow> Languages() const;

  NoTranslationAction GetNoTranslationAction() const;
  // Stores the choice at once (throws RegistryError when it cannot).
  void SetNoTranslationAction(NoTranslationAction action);
  // Stores LanguageID and NoTranslationAction (closing the dictionary window).
  void SaveLanguageSettings();
  void SetAskForTranslation(AskForTranslation ask);

  // Editing, for the dictionary window. Rows come ordered by their original text.
  std::vector<TranslationRow> Rows(int languageId) const;
  std::optional<TranslationRow> Row(int id) const;
  // A row of `row.languageId` (the current language when 0); returns its new id.
  int AppendRow(TranslationRow row);
  void UpdateRow(const TranslationRow& row);
  void DeleteRow(int id);
  void ClearTranslations(int languageId);
  int AddLanguage(const QString& name);
  void DeleteLanguage(int languageId);
  // Import: a row whose original equals the first text (case counts) gets the second as
  // its translation; other pairs become new rows.
  void ImportPairs(int languageId, const std::vector<std::pair<QString, QString>>& pairs);
  std::vector<std::pair<QString, QString>> ExportPairs(int languageId) const;
  // (language, translation) of every row with exactly this original and a translation.
  std::vector<std::pair<QString, QString>> TranslationsOf(const QString& original) const;

  // Writes both files into the user's folder (atomically); throws std::runtime_error.
  void Save();
  // Saves when something changed since loading or the last save; for the program's exit.
  bool SaveIfChanged();
  bool HasUnsavedChanges() const;

  const QString& Program() const { return program_; }
  const DictionaryFolders& Folders() const { return folders_; }

 private:
  struct PendingAsk {
    int languageId;
    QString original;
  };

  QString TranslateLocked(const QString& text, int languageId, int depth,
                          std::vector<PendingAsk>& asks);
  void Collect(int languageId, const QString& text, std::vector<PendingAsk>& asks);
  void AskFor(const PendingAsk& pending);
  bool LanguageExistsLocked(int languageId) const;
  const LanguageRow* LanguageLocked(int languageId) const;
  const TranslationRow* FindLocked(int languageId, const QString& text, bool caseCounts) const;
  struct PreparedTemplate {
    int id;
    TextTemplate source;
  };
  const std::vector<PreparedTemplate>& TemplatesLocked(int languageId) const;
  int AppendLocked(TranslationRow row);
  void RebuildIndexLocked() const;
  void ChangedLocked(bool structure);
  void LoadLanguageIdLocked();

  const QString program_;
  const DictionaryFolders folders_;
  const std::shared_ptr<const KeyboardLanguageSource> keyboard_;
  const RegistryKey key_;

  mutable std::mutex mutex_;
  LanguageTable languages_;
  std::map<int, TranslationRow> rows_;
  int next_row_id_ = 1;
  int current_ = 0;
  NoTranslationAction action_ = NoTranslationAction::Ignore;
  AskForTranslation ask_;
  std::uint64_t changes_ = 0;
  std::uint64_t saved_changes_ = 0;

  // Lookup aids, rebuilt after edits other than appending.
  mutable bool index_stale_ = true;
  mutable QHash<QString, std::vector<int>> index_;          // language + folded original
  mutable std::map<int, std::vector<PreparedTemplate>> template_rows_;  // per language, in order
};

// Dictionary order: by original text without regard to case, then with, then by id.
bool OriginalBefore(const TranslationRow& a, const TranslationRow& b);

// The program's dictionary, for code that has no window of its own to reach it.
void InstallTranslationDictionary(std::shared_ptr<TranslationDictionary> dictionary);
std::shared_ptr<TranslationDictionary> InstalledTranslationDictionary();
// Through the installed dictionary; `text` unchanged when none is installed.
QString TranslateText(const QString& text);

}  // namespace quintaro
