/*
 * Tests the dictionary's translations window in two layers: first the model alone, then the window
 * with its grids, search box and dialogs. Both work on a dictionary opened from a fixture that
 * ships a few rows, and the results are read back through the dictionary as well as from the
 * screen. The window asks its questions through a prompts object, which is replaced here by one
 * with prepared answers, so no dialog waits for a user. Most commands act on the current row or
 * the current language, so the tests select one before giving the command.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>

#include "../services/dictionary_fixture.h"
#include "dialogs/translation_editor.h"
#include "dialogs/translations_window.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "qt_application.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Column = TranslationsWindowModel::Column;

// Keeps the order of the model's rows, so comparing the result checks the sorting as well as the
// content.
std::vector<QString> Originals(const TranslationsWindowModel& model) {
  std::vector<QString> originals;
  for (const auto& row : model.Rows()) originals.push_back(row.original);
  return originals;
}

class WindowModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Language 1 gets four rows and language 2 a single one that shares the original "Open", so a
    // command that reached into the wrong language would be noticed.
    fixture_.Ship({Plain(1, "Open", "Otwórz"), Plain(1, "cancel", "Anuluj"), Plain(1, "Zoom", "Powiększenie"),
                   Template(1, "File #0#", "Plik #0#"), Plain(2, "Open", "Öffnen")});
    model_ = std::make_unique<TranslationsWindowModel>(std::shared_ptr<TranslationDictionary>(fixture_.Open()));
  }
  DictionaryFixture fixture_;
  std::unique_ptr<TranslationsWindowModel> model_;
};

TEST_F(WindowModelTest, SearchFindsOriginalsThenTranslations) {
  // The order ignores case: "cancel" comes before "File #0#", though a plain comparison of
  // characters would put the capital first.
  EXPECT_EQ(Originals(*model_), (std::vector<QString>{"cancel", "File #0#", "Open", "Zoom"}));
  struct Case {
    const char* typed;
    bool found;
    const char* current;
    Column order;
  } cases[] = {
      {"op", true, "Open", Column::Original},     {"CAN", true, "cancel", Column::Original},
      {"pow", true, "Zoom", Column::Translation}, {"", true, "cancel", Column::Original},
      {"xyz", false, nullptr, Column::Translation},
  };
  // The cases share one model, so each starts from the order the last one left. "pow" is in no
  // original, so the search moves on to the translations, finds "Powiększenie" and leaves the rows
  // sorted by that column. The empty text returns to the originals and the first row. "xyz" fails
  // in both columns and stays on the second.
  for (const Case& c : cases) {
    EXPECT_EQ(model_->Search(QString::fromUtf8(c.typed)), c.found) << c.typed;
    EXPECT_EQ(model_->SortColumn(), c.order) << c.typed;
    if (c.current) {
      EXPECT_EQ(model_->CurrentTranslation()->original, c.current) << c.typed;
    }
  }
}

TEST_F(WindowModelTest, OrderAndRowCommands) {
  model_->Search("Zoom");
  // The translations in order are Anuluj, Otwórz, Plik #0# and Powiększenie, which gives the
  // originals expected below.
  model_->SortBy(Column::Translation);  // the current row stays current
  EXPECT_EQ(Originals(*model_), (std::vector<QString>{"cancel", "Open", "File #0#", "Zoom"}));
  EXPECT_EQ(model_->CurrentTranslation()->original, "Zoom");
  model_->SortBy(Column::Template);
  EXPECT_EQ(model_->Rows().back().original, "File #0#");

  // A new row takes the current language and is not in the dictionary until it is committed.
  TranslationRow row = model_->NewRow();
  EXPECT_EQ(row.languageId, 1);
  row.original = "Brightness";
  row.translation = "Jasność";
  model_->CommitRow(row);
  EXPECT_EQ(model_->CurrentTranslation()->original, "Brightness");
  // Committing a copy of the current row changes that row and adds none: the four shipped rows and
  // "Brightness" make five. The lookup in small letters shows that case does not matter there
  // either.
  row = *model_->CurrentTranslation();
  row.translation = "Jasność obrazu";
  model_->CommitRow(row);
  EXPECT_EQ(model_->Dictionary().Translate("brightness"), QString::fromUtf8("Jasność obrazu"));
  EXPECT_EQ(model_->Rows().size(), 5u);

  model_->DeleteCurrentRow();
  EXPECT_EQ(model_->Rows().size(), 4u);
  // A text without a translation comes back as it was given, which is how these tests recognise a
  // row that is gone.
  EXPECT_EQ(model_->Dictionary().Translate("Brightness"), "Brightness");
  // Clears the current language only; the row of language 2 is still found.
  model_->ClearTranslations();
  EXPECT_EQ(model_->Dictionary().Translate("Open"), "Open");
  EXPECT_EQ(model_->Dictionary().Translate("Open", 2), QString::fromUtf8("Öffnen"));

  model_->SelectLanguage(2);
  EXPECT_EQ(Originals(*model_), (std::vector<QString>{"Open"}));
  // An empty name adds nothing, and 0 is the answer for that.
  EXPECT_EQ(model_->AddLanguage(""), 0);
  const int added = model_->AddLanguage("Klingon");
  EXPECT_EQ(added, 7);
  // Adding a language does not select it, so this deletes language 2, as the last lookup proves.
  // Language 1 becomes current, and six of the seven languages remain.
  model_->DeleteCurrentLanguage();
  EXPECT_EQ(model_->CurrentLanguage(), 1);
  EXPECT_EQ(model_->Languages().size(), 6u);
  EXPECT_EQ(model_->Dictionary().Translate("Open", 2), "Open");
}

TEST_F(WindowModelTest, ImportAndExportThroughTabSeparatedText) {
  const QByteArray exported = model_->Export();
  // Language 3 has no rows of its own, so what is listed after the import came from the exported
  // text. Exporting it again must give the same bytes.
  model_->SelectLanguage(3);
  model_->Import(exported);
  EXPECT_EQ(Originals(*model_), (std::vector<QString>{"cancel", "File #0#", "Open", "Zoom"}));
  EXPECT_EQ(model_->Dictionary().Translate("Zoom", 3), QString::fromUtf8("Powiększenie"));
  EXPECT_EQ(model_->Export(), exported);
  // Both text columns and the template column fit the grid.
  EXPECT_EQ(TranslationsWindowModel::TextColumnWidth(591, 90), 250);
  // Half of what the template column leaves, rounded down: (591 - 90) / 2 and (590 - 90) / 2 both
  // give 250. A grid of 80 would give a negative width, which is held at 0.
  EXPECT_EQ(TranslationsWindowModel::TextColumnWidth(590, 90), 250);
  EXPECT_EQ(TranslationsWindowModel::TextColumnWidth(80, 90), 0);
}

// Answers the window's questions.
class FakePrompts : public TranslationsWindowPrompts {
 public:
  bool Confirm(QWidget*, const QString& title, const QString& question) override {
    questions.push_back(title + " " + question);
    return confirm;
  }
  // A missing value stands for a user who cancels, and it is the answer until a test sets one.
  std::optional<QString> AskText(QWidget*, const QString&, const QString& label) override {
    questions.push_back(label);
    return text;
  }
  QString OpenFileName(QWidget*) override { return openFile; }
  QString SaveFileName(QWidget*) override { return saveFile; }
  bool EditRow(QWidget*, TranslationDictionary& dictionary, TranslationRow& row) override {
    // Through the real editor, as the user would fill it in.
    TfrmTranslation editor(dictionary, row);
    // Both values are taken before the script changes anything, so they show the editor as it
    // opened.
    seenInEditor = editor.OtherLanguages()->rowCount();
    editorTitle = editor.windowTitle();
    // Without a script the editor counts as cancelled: the row is left untouched and the caller is
    // told so.
    if (!edit) return false;
    edit(editor);
    row = editor.Row();
    return true;
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }

  bool confirm = true;
  std::optional<QString> text;
  QString openFile, saveFile;
  std::function<void(TfrmTranslation&)> edit;
  std::vector<QString> questions, errors;
  // Stays at -1 until an editor has been opened.
  int seenInEditor = -1;
  QString editorTitle;
};

// The window and the test share the dictionary and the prompts, so a test can change an answer
// between two commands and look up the effect directly.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    // Some of the rows translate the window's own texts, so its title, a column header and the
    // question before a deletion are expected in Polish.
    fixture_.Ship({Plain(1, "Cancel", "Anuluj"), Plain(2, "Cancel", "Abbrechen"),
                   Plain(1, "Choose language / Insert or modify translations", "Wybierz język"),
                   Plain(1, "Translation", "Tłumaczenie"), Plain(1, "Delete?", "Usunąć?")});
    dictionary_ = std::shared_ptr<TranslationDictionary>(fixture_.Open());
    prompts_ = std::make_shared<FakePrompts>();
    window_ = std::make_unique<TfrmTranslations>(dictionary_, nullptr, prompts_);
  }
  // Destroys the window while the dictionary, the prompts and the fixture's folders are all still
  // there. A test may have done this already, and resetting an empty pointer does nothing.
  void TearDown() override { window_.reset(); }

  // The cell must hold an item, since Qt returns null for an empty one and the result is used
  // unchecked.
  QString Cell(int row, int column) const { return window_->TranslationGrid()->item(row, column)->text(); }

  DictionaryFixture fixture_;
  std::shared_ptr<TranslationDictionary> dictionary_;
  std::shared_ptr<FakePrompts> prompts_;
  std::unique_ptr<TfrmTranslations> window_;
};

TEST_F(WindowTest, ShowsLanguagesRowsAndSearches) {
  window_->ShowWindow();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("Wybierz język"));
  EXPECT_EQ(window_->LanguageGrid()->rowCount(), 6);
  EXPECT_EQ(window_->LanguageGrid()->currentRow(), 0);
  EXPECT_EQ(window_->TranslationGrid()->rowCount(), 4);
  EXPECT_EQ(window_->TranslationGrid()->horizontalHeaderItem(1)->text(), QString::fromUtf8("Tłumaczenie"));

  // Taken before the first search, so that the colour after a hit can be compared with the
  // untouched one.
  const QColor normal = window_->SearchBox()->palette().color(QPalette::Base);
  window_->SearchBox()->setText("tr");
  EXPECT_EQ(window_->TranslationGrid()->currentRow(), window_->Model().CurrentRow());
  EXPECT_EQ(Cell(window_->TranslationGrid()->currentRow(), 0), "Translation");
  window_->SearchBox()->setText("nothing like it");
  EXPECT_EQ(window_->SearchBox()->palette().color(QPalette::Base), QColor(Qt::red));
  window_->SearchBox()->setText("anu");  // found among the translations
  EXPECT_EQ(window_->SearchBox()->palette().color(QPalette::Base), normal);
  EXPECT_EQ(Cell(window_->TranslationGrid()->currentRow(), 0), "Cancel");

  // Moving to another row of the language grid changes the language of the dictionary itself, and
  // the translations are listed anew.
  window_->LanguageGrid()->setCurrentCell(1, 0);  // German
  EXPECT_EQ(dictionary_->GetLanguageID(), 2);
  ASSERT_EQ(window_->TranslationGrid()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 1), "Abbrechen");
  // The three columns fill the grid beside the languages and none is cut, at any size.
  for (int width : {0, 1291}) {
    // A width of 0 keeps the size the window opened with.
    if (width) window_->resize(width, 600);
    // Lets the pending layout and resize events run, as the column widths would otherwise be those
    // of the old size.
    QCoreApplication::processEvents();
    const QTableWidget& grid = *window_->TranslationGrid();
    const int rows = grid.viewport()->width();
    EXPECT_EQ(grid.columnWidth(0), grid.columnWidth(1)) << width;
    EXPECT_LE(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), rows) << width;
    // Two equal columns cannot share an odd number of pixels, so one pixel may stay unused.
    EXPECT_GE(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), rows - 1) << width;
  }
}

TEST_F(WindowTest, EditsRowsThroughTheOneRowEditor) {
  // The list of other languages must follow the original while it is typed: two rows for "Cancel",
  // none for the new word. The last original typed is the one that gets stored.
  prompts_->edit = [](TfrmTranslation& editor) {
    editor.OriginalEdit()->setText("Cancel");
    EXPECT_EQ(editor.OtherLanguages()->rowCount(), 2);  // Polish and German rows of Cancel
    editor.OriginalEdit()->setText("Brightness");
    EXPECT_EQ(editor.OtherLanguages()->rowCount(), 0);
    editor.TranslationEdit()->setText("Jasność");
  };
  window_->AddTranslation();
  EXPECT_EQ(prompts_->editorTitle, QString::fromUtf8("Tłumaczenie"));
  EXPECT_EQ(dictionary_->Translate("Brightness"), QString::fromUtf8("Jasność"));
  EXPECT_EQ(window_->TranslationGrid()->rowCount(), 5);
  EXPECT_EQ(Cell(window_->TranslationGrid()->currentRow(), 0), "Brightness");

  // The search makes "Cancel" the current row, which the edit and both deletions below then act
  // on.
  window_->SearchBox()->setText("Cancel");
  prompts_->edit = [](TfrmTranslation& editor) { editor.TranslationEdit()->setText("Anuluj to"); };
  window_->EditTranslation();
  EXPECT_EQ(prompts_->seenInEditor, 2);
  EXPECT_EQ(dictionary_->Translate("Cancel"), "Anuluj to");

  // A refused question must leave all five rows in place; the same command with consent then
  // removes one.
  prompts_->confirm = false;
  window_->DeleteTranslation();
  EXPECT_EQ(window_->TranslationGrid()->rowCount(), 5);
  prompts_->confirm = true;
  window_->DeleteTranslation();
  EXPECT_EQ(window_->TranslationGrid()->rowCount(), 4);
  EXPECT_EQ(dictionary_->Translate("Cancel"), "Cancel");
  EXPECT_EQ(prompts_->questions.back(),
            QString::fromUtf8("Usunąć? Do you want to delete selected translation?"));

  window_->ClearAllTranslations();
  EXPECT_EQ(dictionary_->Translate("Brightness"), "Brightness");

  prompts_->text = "Klingon";
  window_->AddLanguage();
  EXPECT_EQ(window_->LanguageGrid()->rowCount(), 7);
  // The new language is in the last of the seven rows and has to be selected first, because the
  // deletion takes the current language.
  window_->LanguageGrid()->setCurrentCell(6, 0);
  window_->DeleteLanguage();
  EXPECT_EQ(window_->LanguageGrid()->rowCount(), 6);
}

TEST_F(WindowTest, LoadsAndSavesTabSeparatedFiles) {
  TempFolder folder;
  const QString in = QString::fromStdString((folder / "in.csv").string());
  // The text has two bytes for each character. The line added by hand is "no tab" with its line
  // end, 8 characters or 16 bytes, and the length must be given because the string would otherwise
  // stop at the first zero byte.
  WriteFileAtomically((folder / "in.csv"),
                      FormatTabSeparated({{"Open", "Otwórz"}, {"Cancel", "Anuluj!"}}).toStdString() +
                          std::string("n\0o\0 \0t\0a\0b\0\r\0\n\0", 16));
  prompts_->openFile = in;
  window_->Load();
  EXPECT_EQ(dictionary_->Translate("Open"), QString::fromUtf8("Otwórz"));
  EXPECT_EQ(dictionary_->Translate("Cancel"), "Anuluj!");
  // "Cancel" replaces a shipped row and "Open" is new, so four rows become five.
  EXPECT_EQ(window_->TranslationGrid()->rowCount(), 5);  // the line without a tab is skipped
  EXPECT_TRUE(prompts_->errors.empty());

  prompts_->saveFile = QString::fromStdString((folder / "out.csv").string());
  window_->Save();
  const auto saved = ParseTabSeparated(QByteArray::fromStdString(ReadWholeFile(folder / "out.csv")));
  EXPECT_EQ(saved.size(), 5u);

  prompts_->openFile = QString::fromStdString((folder / "missing.csv").string());
  window_->Load();
  ASSERT_EQ(prompts_->errors.size(), 1u);
  EXPECT_TRUE(prompts_->errors[0].startsWith("The file could not be read."));

  // A file past the size limit is refused before it is read, and nothing is imported.
  WriteFileAtomically(folder / "huge.csv", FormatTabSeparated({{"Huge", "Ogromny"}}).toStdString() +
                                               std::string(kMaxDictionaryFileBytes, '\0'));
  // The file starts with a valid pair, so a partial import would show up in the lookup of "Huge".
  // The zeros alone reach the limit, and the pair takes the size past it.
  prompts_->openFile = QString::fromStdString((folder / "huge.csv").string());
  window_->Load();
  ASSERT_EQ(prompts_->errors.size(), 2u);
  EXPECT_TRUE(prompts_->errors[1].contains("larger than")) << prompts_->errors[1].toStdString();
  EXPECT_EQ(dictionary_->Translate("Huge"), "Huge");
}

TEST_F(WindowTest, ClosingStoresTheChoicesAndSavesTheDictionary) {
  window_->ShowWindow();
  window_->ActionBox()->setCurrentIndex(1);
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  // The chosen action is stored as soon as it is picked, before the window closes.
  EXPECT_EQ(key.ReadDword("NoTranslationAction"), 1u);
  window_->LanguageGrid()->setCurrentCell(2, 0);
  // The third row has just made language 3 current, and this text has no translation there, so it
  // is collected as a new row for the close to save.
  dictionary_->Translate("Collected while open");
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(key.ReadDword("LanguageID"), 3u);
  // A second dictionary reads what was stored, so the language and the collected row are checked
  // from storage and not from memory.
  auto reopened = fixture_.Open();
  EXPECT_EQ(reopened->GetLanguageID(), 3);
  EXPECT_EQ(reopened->Rows(3).size(), 1u);
  EXPECT_TRUE(fs::exists(fixture_.user() / "translations.xml"));
  EXPECT_TRUE(prompts_->errors.empty());
}

TEST_F(WindowTest, SaveFailureOnCloseIsShown) {
  fs::create_directories(fixture_.user().parent_path());
  // A file now takes the path of the user's folder, so the folder cannot be created and the save
  // must fail.
  WriteFileAtomically(fixture_.user(), "a file where the folder belongs");
  window_->ShowWindow();
  // Leaves the window through the dialog's cancel path, where close() was used above. The window
  // hides even though the save fails.
  window_->reject();
  EXPECT_FALSE(window_->isVisible());
  ASSERT_EQ(prompts_->errors.size(), 1u);
  EXPECT_TRUE(prompts_->errors[0].startsWith("The dictionary could not be saved."));
}

TEST_F(WindowTest, AsksForMissingTranslationsOnTheUiThread) {
  dictionary_->SetNoTranslationAction(NoTranslationAction::Ask);
  prompts_->edit = [](TfrmTranslation& editor) { editor.TranslationEdit()->setText("Zapis #0#"); };
  // The call that asks still returns the text it was given. The answer is stored for the general
  // form with the number replaced by #0#, which the next lookup finds.
  EXPECT_EQ(dictionary_->Translate("Saving 7"), "Saving 7");
  EXPECT_EQ(dictionary_->Translate("Saving #0#"), "Zapis #0#");
  prompts_->edit = nullptr;  // the user cancels
  dictionary_->Translate("Refused");
  // This copy also serves as the count to compare with once the window is gone.
  const auto rows = dictionary_->Rows(1);
  auto has = [&](const char* original) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.original == original; });
  };
  EXPECT_FALSE(has("Refused"));
  EXPECT_TRUE(has("This and other languages"));  // the editor's own texts were collected
  window_.reset();
  dictionary_->Translate("After the window");  // nobody can ask: collected
  EXPECT_EQ(dictionary_->Rows(1).size(), rows.size() + 1);
}

TEST_F(WindowTest, CtrlTShowsTheWindow) {
  QWidget main;
  InstallDictionaryShortcut(&main, window_.get());
  const auto shortcuts = main.findChildren<QShortcut*>();
  ASSERT_EQ(shortcuts.size(), 1);
  EXPECT_EQ(shortcuts[0]->key(), QKeySequence("Ctrl+T"));
  // Emitting the signal tests the connection without a key press, which would need a visible
  // window with the focus.
  emit shortcuts[0]->activated();
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace quintaro
