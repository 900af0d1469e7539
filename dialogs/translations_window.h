#pragma once
// The dictionary window ("Choose language / Insert or modify translations", Ctrl+T):
// the languages, the rows of the current language with a search box below them, the
// choice of what to do with untranslated texts, row editing through the one-row editor,
// and the tab-separated import and export. Closing it stores the language and saves
// the dictionary into the user's folder. While it exists it also answers the
// dictionary's questions for missing translations (the "ask" choice).

#include <QDialog>

#include <memory>
#include <optional>

#include "dialogs/translations_window_model.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace quintaro {

// The questions the window asks. The program's are Qt dialogs; tests answer them.
class TranslationsWindowPrompts {
 public:
  virtual ~TranslationsWindowPrompts() = default;
  // Texts arrive translated.
  virtual bool Confirm(QWidget* parent, const QString& title, const QString& question) = 0;
  virtual std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label) = 0;
  // Empty when the user cancelled.
  virtual QString OpenFileName(QWidget* parent) = 0;
  virtual QString SaveFileName(QWidget* parent) = 0;
  virtual bool EditRow(QWidget* parent, TranslationDictionary& dictionary, TranslationRow& row) = 0;
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

class QtTranslationsWindowPrompts : public TranslationsWindowPrompts {
 public:
  bool Confirm(QWidget* parent, const QString& title, const QString& question) override;
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label) override;
  QString OpenFileName(QWidget* parent) override;
  QString SaveFileName(QWidget* parent) override;
  bool EditRow(QWidget* parent, TranslationDictionary& dictionary, TranslationRow& row) override;
  void ShowError(QWidget* parent, const QString& text) override;
};

class TfrmTranslations : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTranslations(std::shared_ptr<TranslationDictionary> dictionary,
                            QWidget* parent = nullptr,
                            std::shared_ptr<TranslationsWindowPrompts> prompts = nullptr);
  ~TfrmTranslations() override;

  // Shows the window with the rows as they are now (texts may have been collected).
  void ShowWindow();

  // The window's commands.
  void AddLanguage();
  void DeleteLanguage();
  void AddTranslation();
  void EditTranslation();
  void DeleteTranslation();
  void ClearAllTranslations();
  void Load();
  void Save();

  TranslationsWindowModel& Model() { return model_; }
  QTableWidget* LanguageGrid() const { return languages_; }
  QTableWidget* TranslationGrid() const { return rows_; }
  QLineEdit* SearchBox() const { return search_; }
  QComboBox* ActionBox() const { return action_; }

  // Closing (also by Esc): stores the language and saves the dictionary.
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowLanguages();
  void ShowRows();
  void ShowCurrentRow();
  void OnSearch(const QString& text);
  // "Original" and "Translation" share what the "Template" column leaves of the grid.
  void FitTextColumns();
  void EditRow(TranslationRow row);
  QString Tr(const QString& text) const;

  TranslationsWindowModel model_;
  std::shared_ptr<TranslationsWindowPrompts> prompts_;
  QTableWidget* languages_;
  QTableWidget* rows_;
  QLineEdit* search_;
  QComboBox* action_;
  bool showing_ = false;  // filling the grids: their selection signals are ours
};

// Ctrl+T in `window` shows `dictionaryWindow`.
void InstallDictionaryShortcut(QWidget* window, TfrmTranslations* dictionaryWindow);

}  // namespace quintaro
