#pragma once
// The one-row editor of the dictionary ("Translation"): the original text and its
// translation, and between them the translations of the same original in every language.

#include <QDialog>

#include "services/dictionary/dictionary_files.h"

class QLineEdit;
class QString;
class QTableWidget;
class QTableWidgetItem;

namespace quintaro {

class TranslationDictionary;

// A grid cell that can be selected but not edited (the dictionary windows' lists).
QTableWidgetItem* ReadOnlyItem(const QString& text);

class TfrmTranslation : public QDialog {
  Q_OBJECT

 public:
  TfrmTranslation(TranslationDictionary& dictionary, const TranslationRow& row,
                  QWidget* parent = nullptr);

  // The row as edited.
  TranslationRow Row() const;

  // Opens the editor on `row`; true (and `row` changed) when the user chose OK.
  static bool Edit(QWidget* parent, TranslationDictionary& dictionary, TranslationRow& row);

  QLineEdit* OriginalEdit() const { return original_; }
  QLineEdit* TranslationEdit() const { return translation_; }
  QTableWidget* OtherLanguages() const { return others_; }

 private:
  void ShowOtherLanguages();

  TranslationDictionary& dictionary_;
  TranslationRow row_;
  QLineEdit* original_;
  QLineEdit* translation_;
  QTableWidget* others_;
};

}  // namespace quintaro
