#pragma once
// What the dictionary window does, without its widgets: the language list, the rows of
// the current language in the chosen order, the search, the row commands and the
// tab-separated import and export. The window asks its questions before calling these.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

class TranslationsWindowModel {
 public:
  enum class Column { Original = 0, Translation = 1, Template = 2 };

  explicit TranslationsWindowModel(std::shared_ptr<TranslationDictionary> dictionary);

  TranslationDictionary& Dictionary() const { return *dictionary_; }

  std::vector<LanguageRow> Languages() const { return dictionary_->Languages(); }
  int CurrentLanguage() const { return dictionary_->GetLanguageID(); }
  // Makes the language current for the whole program (and stores it).
  void SelectLanguage(int languageId);

  // The rows of the current language, ordered by the chosen column (original first).
  const std::vector<TranslationRow>& Rows() const { return rows_; }
  // Re-reads the rows (after the dictionary changed elsewhere), keeping the current row.
  void Refresh();
  void SortBy(Column column);
  Column SortColumn() const { return sort_; }
  int CurrentRow() const { return current_; }  // -1 when there is none
  void SetCurrentRow(int index);
  std::optional<TranslationRow> CurrentTranslation() const;

  // Goes to the first row whose original begins with `prefix` (any case), else to the
  // first whose translation does, switching the order to match. False when neither.
  bool Search(const QString& prefix);

  // Commands of the window.
  int AddLanguage(const QString& name);  // an empty name adds nothing (0)
  void DeleteCurrentLanguage();
  TranslationRow NewRow() const;               // a row of the current language
  void CommitRow(const TranslationRow& row);   // id 0: appended; else updated
  void DeleteCurrentRow();
  void ClearTranslations();
  void Import(const QByteArray& tabSeparated);
  QByteArray Export() const;

  NoTranslationAction Action() const { return dictionary_->GetNoTranslationAction(); }
  void SetAction(NoTranslationAction action) { dictionary_->SetNoTranslationAction(action); }

  // Closing: stores the language and the action, then saves the dictionary files.
  // Throws when they cannot be written.
  void Close();

  // Width of each of the "Original" and "Translation" columns of a grid whose rows are
  // `gridWidth` wide, beside a "Template" column `templateWidth` wide: all three fit.
  static int TextColumnWidth(int gridWidth, int templateWidth);

 private:
  void SortRows();
  void GoToRowId(int id);

  std::shared_ptr<TranslationDictionary> dictionary_;
  std::vector<TranslationRow> rows_;
  Column sort_ = Column::Original;
  int current_ = -1;
};

}  // namespace quintaro
