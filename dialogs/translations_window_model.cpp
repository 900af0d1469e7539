/*
 * Keeps a sorted copy of the current language's rows and the index of the current one, while the
 * shared dictionary holds the data. Commands change the dictionary first and then bring the copy
 * in line, by re-reading it or, for a single deletion, by erasing the row. Since sorting and
 * re-reading move rows, the current row is followed by its id, not its index.
 */
#include "dialogs/translations_window_model.h"

#include <algorithm>

#include "platform/log.h"
#include "services/dictionary/dictionary_files.h"

namespace quintaro {

namespace {

// Case decides only between texts equal without it, and the id settles exact duplicates, giving
// std::sort a fixed order: "Apple" comes before "apple", and both before "Banana".
bool TranslationBefore(const TranslationRow& a, const TranslationRow& b) {
  if (const int folded = QString::compare(a.translation, b.translation, Qt::CaseInsensitive)) return folded < 0;
  if (const int exact = QString::compare(a.translation, b.translation, Qt::CaseSensitive)) return exact < 0;
  return a.id < b.id;
}

bool TemplateBefore(const TranslationRow& a, const TranslationRow& b) {
  // Ordinary rows come first and templates last.
  if (a.isTemplate != b.isTemplate) return !a.isTemplate;
  return OriginalBefore(a, b);
}

}  // namespace

TranslationsWindowModel::TranslationsWindowModel(std::shared_ptr<TranslationDictionary> dictionary)
    : dictionary_(std::move(dictionary)) {
  Refresh();
}

void TranslationsWindowModel::SelectLanguage(int languageId) {
  try {
    dictionary_->SetLanguageID(languageId);
  } catch (const std::exception& error) {
    // The choice still holds for this run; closing the window stores it again.
    LogLine(error.what());
  }
  // Ids of the old language's rows mean nothing in the new one, so Refresh is kept from looking
  // for them.
  current_ = -1;
  Refresh();
}

void TranslationsWindowModel::Refresh() {
  const std::optional<TranslationRow> keep = CurrentTranslation();
  rows_ = dictionary_->Rows(dictionary_->GetLanguageID());
  SortRows();
  // The first row is the fallback: GoToRowId changes nothing when the kept id has disappeared.
  current_ = rows_.empty() ? -1 : 0;
  if (keep) GoToRowId(keep->id);
}

void TranslationsWindowModel::SortRows() {
  switch (sort_) {
    case Column::Original: std::sort(rows_.begin(), rows_.end(), OriginalBefore); break;
    case Column::Translation: std::sort(rows_.begin(), rows_.end(), TranslationBefore); break;
    case Column::Template: std::sort(rows_.begin(), rows_.end(), TemplateBefore); break;
  }
}

void TranslationsWindowModel::SortBy(Column column) {
  const std::optional<TranslationRow> keep = CurrentTranslation();
  sort_ = column;
  SortRows();
  if (keep) GoToRowId(keep->id);
}

void TranslationsWindowModel::GoToRowId(int id) {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) current_ = static_cast<int>(i);
}

void TranslationsWindowModel::SetCurrentRow(int index) {
  // An index outside the rows becomes -1, so callers may pass a grid's "no cell" value directly.
  current_ = (index >= 0 && index < static_cast<int>(rows_.size())) ? index : -1;
}

std::optional<TranslationRow> TranslationsWindowModel::CurrentTranslation() const {
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return std::nullopt;
  return rows_[current_];
}

bool TranslationsWindowModel::Search(const QString& prefix) {
  for (Column column : {Column::Original, Column::Translation}) {
    sort_ = column;
    // Sorting before the scan makes the first hit also the topmost match in the order that will be
    // shown.
    SortRows();
    for (size_t i = 0; i < rows_.size(); ++i) {
      const QString& text = column == Column::Original ? rows_[i].original : rows_[i].translation;
      if (text.startsWith(prefix, Qt::CaseInsensitive)) {
        current_ = static_cast<int>(i);
        return true;
      }
    }
  }
  return false;
}

int TranslationsWindowModel::AddLanguage(const QString& name) {
  if (name.isEmpty()) return 0;
  return dictionary_->AddLanguage(name);
}

void TranslationsWindowModel::DeleteCurrentLanguage() {
  if (CurrentLanguage() == 0) return;
  dictionary_->DeleteLanguage(CurrentLanguage());
  current_ = -1;
  Refresh();
}

TranslationRow TranslationsWindowModel::NewRow() const {
  TranslationRow row;
  row.languageId = CurrentLanguage();
  return row;
}

void TranslationsWindowModel::CommitRow(const TranslationRow& row) {
  int id = row.id;
  if (id == 0) id = dictionary_->AppendRow(row);
  else dictionary_->UpdateRow(row);
  // An edit can change the row's place in the order, so the rows are re-read and sorted, and the
  // row is found again by id.
  rows_ = dictionary_->Rows(CurrentLanguage());
  SortRows();
  GoToRowId(id);
}

void TranslationsWindowModel::DeleteCurrentRow() {
  const auto row = CurrentTranslation();
  if (!row) return;
  const int index = current_;
  dictionary_->DeleteRow(row->id);
  rows_.erase(rows_.begin() + index);
  // The next row moves up into the gap. Deleting index 4 of 5 selects min(4, 3) = 3; deleting the
  // only row gives -1.
  SetCurrentRow(std::min(index, static_cast<int>(rows_.size()) - 1));
}

void TranslationsWindowModel::ClearTranslations() {
  dictionary_->ClearTranslations(CurrentLanguage());
  Refresh();
}

void TranslationsWindowModel::Import(const QByteArray& tabSeparated) {
  // Parsing comes first, so an exception there leaves the dictionary unchanged.
  dictionary_->ImportPairs(CurrentLanguage(), ParseTabSeparated(tabSeparated));
  Refresh();
}

QByteArray TranslationsWindowModel::Export() const {
  return FormatTabSeparated(dictionary_->ExportPairs(CurrentLanguage()));
}

void TranslationsWindowModel::Close() {
  // If this throws, Save is not reached and the caller gets the exception.
  dictionary_->SaveLanguageSettings();
  dictionary_->Save();
}

int TranslationsWindowModel::TextColumnWidth(int gridWidth, int templateWidth) {
  const int rest = gridWidth - templateWidth;
  // An odd pixel stays unused: 501 and 100 leave 401, so each column gets 200.
  return rest <= 0 ? 0 : rest / 2;
}

}  // namespace quintaro
