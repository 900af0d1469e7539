/*
 * Shows one dictionary row in a modal dialog and hands back the edited copy. The constructor
 * copies the row, fills two line edits and lists between them what the dictionary already holds
 * for the original; a change of the original refills that list through ShowOtherLanguages. Edit
 * runs the dialog and overwrites the caller's row only after OK. Storing the row in the dictionary
 * is left to the caller.
 */
#include "dialogs/translation_editor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/form_translate.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Replaces the default flags, so editing, dragging and check toggling are all off for this cell.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

TfrmTranslation::TfrmTranslation(TranslationDictionary& dictionary, const TranslationRow& row,
                                 QWidget* parent)
    : QDialog(parent), dictionary_(dictionary), row_(row) {
  setWindowTitle(QStringLiteral("Translation"));
  auto* layout = new QVBoxLayout(this);

  auto* originalLabel = new QLabel(QStringLiteral("Original"), this);
  original_ = new QLineEdit(row.original, this);
  original_->setMaxLength(kDictionaryTextLength);
  originalLabel->setBuddy(original_);

  auto* othersLabel = new QLabel(QStringLiteral("This and other languages"), this);
  others_ = new QTableWidget(0, 2, this);
  others_->setHorizontalHeaderLabels({QStringLiteral("Language"), QStringLiteral("Translation")});
  others_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  others_->verticalHeader()->hide();
  others_->horizontalHeader()->setStretchLastSection(true);
  // Without focus the list is skipped by Tab, which then goes from the original straight to the
  // translation.
  others_->setFocusPolicy(Qt::NoFocus);

  auto* translationLabel = new QLabel(QStringLiteral("Translation"), this);
  translation_ = new QLineEdit(row.translation, this);
  translation_->setMaxLength(kDictionaryTextLength);
  translationLabel->setBuddy(translation_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  for (QWidget* widget : {static_cast<QWidget*>(originalLabel), static_cast<QWidget*>(original_),
                          static_cast<QWidget*>(othersLabel), static_cast<QWidget*>(others_),
                          static_cast<QWidget*>(translationLabel), static_cast<QWidget*>(translation_),
                          static_cast<QWidget*>(buttons)})
    layout->addWidget(widget);

  connect(original_, &QLineEdit::textChanged, this, [this] { ShowOtherLanguages(); });
  // The original's text was set before the signal was connected, so the first fill needs its own
  // call.
  ShowOtherLanguages();
  FormTranslate(this, dictionary_);
  translation_->setFocus();
  resize(560, 360);
}

void TfrmTranslation::ShowOtherLanguages() {
  const auto found = dictionary_.TranslationsOf(original_->text());
  others_->setRowCount(static_cast<int>(found.size()));
  for (int i = 0; i < static_cast<int>(found.size()); ++i) {
    // The table owns its items: setItem deletes the one it replaces, and a smaller row count drops
    // the surplus.
    others_->setItem(i, 0, ReadOnlyItem(found[i].first));
    others_->setItem(i, 1, ReadOnlyItem(found[i].second));
  }
}

TranslationRow TfrmTranslation::Row() const {
  // Starting from the stored copy keeps the fields that have no widget, such as the id that
  // CommitRow uses to choose between append and update.
  TranslationRow row = row_;
  row.original = original_->text();
  row.translation = translation_->text();
  return row;
}

bool TfrmTranslation::Edit(QWidget* parent, TranslationDictionary& dictionary, TranslationRow& row) {
  TfrmTranslation editor(dictionary, row, parent);
  if (editor.exec() != QDialog::Accepted) return false;
  row = editor.Row();
  return true;
}

}  // namespace quintaro
