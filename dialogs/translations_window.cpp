/*
 * Runs the dictionary window: two grids, a search box and a row of command buttons over a
 * TranslationsWindowModel. A command that changes data asks through the prompts object, changes
 * the model and then redraws from it with ShowLanguages or ShowRows. Grid row numbers serve as
 * indexes into the model's lists, so the widgets must not reorder rows themselves. Filling a grid
 * fires the same signals as a user's click, and the showing_ flag makes the handlers ignore those.
 * The dictionary is shared, so the destructor withdraws the callback that the constructor
 * installed.
 */
#include "dialogs/translations_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/form_translate.h"
#include "dialogs/translation_editor.h"
#include "platform/atomic_file.h"
#include "services/dictionary/dictionary_files.h"

namespace quintaro {

namespace {

QTableWidget* Grid(QWidget* parent, const QStringList& titles) {
  auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
  grid->setHorizontalHeaderLabels(titles);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sorting is the model's work: a grid that sorted itself would break the match between grid row
  // and model index.
  grid->setSortingEnabled(false);
  grid->verticalHeader()->hide();
  // Ctrl+Delete deletes nothing here.
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grid, [] {}, Qt::WidgetShortcut);
  return grid;
}

void SetPlainMessageBox(QMessageBox& box, const QString& title, const QString& text) {
  box.setWindowTitle(title);
  // Set before the text, so that anything looking like markup in it is shown literally.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
}

}  // namespace

// ---- the program's questions ----------------------------------------------------------

bool QtTranslationsWindowPrompts::Confirm(QWidget* parent, const QString& title, const QString& question) {
  QMessageBox box(parent);
  SetPlainMessageBox(box, title, question);
  box.setIcon(QMessageBox::Question);
  QPushButton* yes = box.addButton(TranslateText(QStringLiteral("Yes")), QMessageBox::YesRole);
  box.addButton(TranslateText(QStringLiteral("No")), QMessageBox::NoRole);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  // Compares with the Yes button itself, so No and closing the box both count as a refusal.
  return box.clickedButton() == yes;
}

std::optional<QString> QtTranslationsWindowPrompts::AskText(QWidget* parent, const QString& title,
                                                            const QString& label) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  // QInputDialog offers no access to its label, so it is looked up among the children; this has to
  // follow setLabelText, which makes sure the label exists.
  for (QLabel* text : dialog.findChildren<QLabel*>()) text->setTextFormat(Qt::PlainText);
  dialog.setOkButtonText(TranslateText(QStringLiteral("OK")));
  dialog.setCancelButtonText(TranslateText(QStringLiteral("Cancel")));
  // Cancel gives no value, while OK on an empty field gives an empty string; callers can tell the
  // two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

QString QtTranslationsWindowPrompts::OpenFileName(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("CSV (*.csv)"));
}

QString QtTranslationsWindowPrompts::SaveFileName(QWidget* parent) {
  // A dialog object is used because the default suffix has to be set on it: typing "words" yields
  // "words.csv".
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

bool QtTranslationsWindowPrompts::EditRow(QWidget* parent, TranslationDictionary& dictionary,
                                          TranslationRow& row) {
  return TfrmTranslation::Edit(parent, dictionary, row);
}

void QtTranslationsWindowPrompts::ShowError(QWidget* parent, const QString& text) {
  QMessageBox box(parent);
  SetPlainMessageBox(box, QStringLiteral("Quintaro"), text);
  box.setIcon(QMessageBox::Warning);
  box.exec();
}

// ---- the window -----------------------------------------------------------------------

TfrmTranslations::TfrmTranslations(std::shared_ptr<TranslationDictionary> dictionary, QWidget* parent,
                                   std::shared_ptr<TranslationsWindowPrompts> prompts)
    : QDialog(parent),
      model_(std::move(dictionary)),
      prompts_(prompts ? std::move(prompts) : std::make_shared<QtTranslationsWindowPrompts>()) {
  setWindowTitle(QStringLiteral("Choose language / Insert or modify translations"));

  languages_ = Grid(this, {QStringLiteral("Language")});
  languages_->horizontalHeader()->setStretchLastSection(true);
  languages_->setMaximumWidth(220);
  rows_ = Grid(this, {QStringLiteral("Original"), QStringLiteral("Translation"), QStringLiteral("Template")});
  rows_->horizontalHeader()->setSectionsClickable(true);
  // The viewport, not the grid, gets the resize that matters for the column widths; eventFilter
  // picks it up.
  rows_->viewport()->installEventFilter(this);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("Search"));

  auto* actionLabel = new QLabel(QStringLiteral("What to do when a text isn't translated:"), this);
  action_ = new QComboBox(this);
  // The order of these entries must follow the numeric values of NoTranslationAction, since the
  // index is cast to it and back.
  action_->addItems({QStringLiteral("Ignore it."), QStringLiteral("Add to the dictionary to be translated later."),
                     QStringLiteral("Ask for translation.")});
  actionLabel->setBuddy(action_);

  // Pairs a caption with the method its button runs; a new command needs only a new entry in the
  // table below.
  struct Command {
    const char* caption;
    void (TfrmTranslations::*run)();
  };
  const Command commands[] = {
      {"Add language", &TfrmTranslations::AddLanguage},
      {"Delete language", &TfrmTranslations::DeleteLanguage},
      {"Add translation", &TfrmTranslations::AddTranslation},
      {"Edit translation", &TfrmTranslations::EditTranslation},
      {"Delete translation", &TfrmTranslations::DeleteTranslation},
      {"Clear all translations", &TfrmTranslations::ClearAllTranslations},
      {"Load", &TfrmTranslations::Load},
      {"Save", &TfrmTranslations::Save},
  };
  auto* buttons = new QHBoxLayout;
  for (const Command& command : commands) {
    auto* button = new QPushButton(QString::fromLatin1(command.caption), this);
    // Otherwise Enter in the search box would also click a button, because a dialog's push buttons
    // are auto-default.
    button->setAutoDefault(false);
    if (command.run == &TfrmTranslations::ClearAllTranslations)
      button->setToolTip(QStringLiteral("Clear all translations"));
    // The method pointer is captured by value because the commands array is gone once the
    // constructor returns.
    connect(button, &QPushButton::clicked, this, [this, run = command.run] { (this->*run)(); });
    buttons->addWidget(button);
  }
  buttons->addStretch();

  auto* grids = new QHBoxLayout;
  grids->addWidget(languages_);
  auto* right = new QVBoxLayout;
  right->addWidget(rows_);
  right->addWidget(search_);
  grids->addLayout(right, 1);
  auto* choice = new QHBoxLayout;
  choice->addWidget(actionLabel);
  choice->addWidget(action_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(grids, 1);
  layout->addLayout(choice);

  connect(languages_, &QTableWidget::currentCellChanged, this, [this](int row) {
    // Skips the signals raised while ShowLanguages fills the grid, and the -1 sent when no cell is
    // current.
    if (showing_ || row < 0) return;
    const auto languages = model_.Languages();
    // The list is read again, so the index is checked against its present length before use.
    if (row < static_cast<int>(languages.size())) model_.SelectLanguage(languages[row].languageId);
    ShowRows();
  });
  connect(rows_, &QTableWidget::currentCellChanged, this, [this](int row) {
    // While the grid is being filled its current cell is not the user's choice and must not
    // overwrite the model's row.
    if (!showing_) model_.SetCurrentRow(row);
  });
  connect(rows_, &QTableWidget::cellDoubleClicked, this, [this] { EditTranslation(); });
  connect(rows_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // The column number is cast straight to the enum, so the grid's columns must keep the order
    // Original 0, Translation 1, Template 2.
    model_.SortBy(static_cast<TranslationsWindowModel::Column>(column));
    ShowRows();
  });
  connect(search_, &QLineEdit::textChanged, this, &TfrmTranslations::OnSearch);
  connect(search_, &QLineEdit::returnPressed, this, [this] { rows_->setFocus(); });
  new QShortcut(QKeySequence::Find, this, [this] { search_->setFocus(); });
  connect(action_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // ShowLanguages sets this box from the model; without the guard that would write the same
    // action back.
    if (showing_ || index < 0) return;
    // An exception must not escape into Qt's event loop, so a failure ends as a message here.
    try {
      model_.SetAction(static_cast<NoTranslationAction>(index));
    } catch (const std::exception& error) {
      prompts_->ShowError(this, QString::fromStdString(error.what()));
    }
  });

  FormTranslate(this, model_.Dictionary());

  // Questions for missing translations come here while the window exists.
  TranslationDictionary* dictionaryOfWindow = &model_.Dictionary();
  // The callback holds this window, so it may not outlive it; the destructor clears it. The
  // dictionary pointer stays valid because model_ shares ownership.
  model_.Dictionary().SetAskForTranslation([this, dictionaryOfWindow](TranslationRow& row) {
    return prompts_->EditRow(this, *dictionaryOfWindow, row);
  });
  ShowLanguages();
  ShowRows();
  resize(760, 520);
}

// The body runs before model_ is destroyed, so the dictionary can still be reached. Other owners
// may keep it alive, and it would otherwise call into a dead window.
TfrmTranslations::~TfrmTranslations() { model_.Dictionary().SetAskForTranslation(nullptr); }

QString TfrmTranslations::Tr(const QString& text) const { return model_.Dictionary().Translate(text); }

void TfrmTranslations::ShowWindow() {
  // Texts may have been added while the window was hidden, so the model re-reads its rows before
  // the grids are filled.
  model_.Refresh();
  ShowLanguages();
  ShowRows();
  show();
  raise();
  activateWindow();
}

void TfrmTranslations::ShowLanguages() {
  // Making a cell current below would otherwise run the selection handler, which selects the
  // language again and redraws the rows.
  showing_ = true;
  const auto languages = model_.Languages();
  languages_->setRowCount(static_cast<int>(languages.size()));
  for (int i = 0; i < static_cast<int>(languages.size()); ++i) {
    languages_->setItem(i, 0, ReadOnlyItem(languages[i].language));
    if (languages[i].languageId == model_.CurrentLanguage()) languages_->setCurrentCell(i, 0);
  }
  action_->setCurrentIndex(static_cast<int>(model_.Action()));
  showing_ = false;
}

// Refills the grid from the model's rows, then lets ShowCurrentRow restore the selection. The flag
// is a plain bool, not a counter, so each of the two methods sets and clears it for itself.
void TfrmTranslations::ShowRows() {
  showing_ = true;
  const auto& rows = model_.Rows();
  rows_->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    rows_->setItem(i, 0, ReadOnlyItem(rows[i].original));
    rows_->setItem(i, 1, ReadOnlyItem(rows[i].translation));
    auto* isTemplate = ReadOnlyItem(QString());
    isTemplate->setCheckState(rows[i].isTemplate ? Qt::Checked : Qt::Unchecked);
    // Without the user-checkable flag the box is still drawn from its check state, but a click
    // cannot toggle it.
    isTemplate->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    rows_->setItem(i, 2, isTemplate);
  }
  showing_ = false;
  ShowCurrentRow();
}

void TfrmTranslations::ShowCurrentRow() {
  showing_ = true;
  // Keeps the column the user was in. With model row 4 and no current cell yet, the column is -1
  // and cell (4, 0) is chosen.
  if (model_.CurrentRow() >= 0) rows_->setCurrentCell(model_.CurrentRow(), rows_->currentColumn() < 0 ? 0 : rows_->currentColumn());
  else rows_->clearSelection();
  showing_ = false;
}

void TfrmTranslations::OnSearch(const QString& text) {
  const bool found = model_.Search(text);
  // Redrawn even without a match, because the search may have re-sorted the model's rows.
  ShowRows();
  QPalette palette = search_->palette();
  // The normal colour comes from the window's palette, since the box's own may still be red from
  // the previous search.
  palette.setColor(QPalette::Base, found ? this->palette().color(QPalette::Base) : QColor(Qt::red));
  search_->setPalette(palette);
}

void TfrmTranslations::AddLanguage() {
  const auto name = prompts_->AskText(this, Tr(QStringLiteral("New language")), Tr(QStringLiteral("Enter language name")));
  // The model answers 0 for an empty name, which ends the command just like a cancelled prompt.
  if (!name || model_.AddLanguage(*name) == 0) return;
  ShowLanguages();
}

void TfrmTranslations::DeleteLanguage() {
  // Language 0 means none is chosen; checking first avoids a question about nothing.
  if (model_.CurrentLanguage() == 0) return;
  if (!prompts_->Confirm(this, Tr(QStringLiteral("Delete?")),
                         Tr(QStringLiteral("Do you want to delete selected language and all its translations?"))))
    return;
  model_.DeleteCurrentLanguage();
  ShowLanguages();
  ShowRows();
}

// Takes the row by value as a working copy: the prompt edits the copy, and a cancel leaves the
// model untouched. Adding and editing share this path, and CommitRow tells them apart by the row's
// id.
void TfrmTranslations::EditRow(TranslationRow row) {
  if (!prompts_->EditRow(this, model_.Dictionary(), row)) return;
  model_.CommitRow(row);
  ShowRows();
}

void TfrmTranslations::AddTranslation() {
  if (model_.CurrentLanguage() == 0) return;
  EditRow(model_.NewRow());
}

void TfrmTranslations::EditTranslation() {
  // Also reached by a double click in the grid; without a current row it does nothing.
  if (const auto row = model_.CurrentTranslation()) EditRow(*row);
}

void TfrmTranslations::DeleteTranslation() {
  if (!model_.CurrentTranslation()) return;
  if (!prompts_->Confirm(this, Tr(QStringLiteral("Delete?")),
                         Tr(QStringLiteral("Do you want to delete selected translation?"))))
    return;
  model_.DeleteCurrentRow();
  ShowRows();
}

void TfrmTranslations::ClearAllTranslations() {
  if (!prompts_->Confirm(this, Tr(QStringLiteral("Delete?")),
                         Tr(QStringLiteral("Do you want to clear all translations from selected language?"))))
    return;
  model_.ClearTranslations();
  ShowRows();
}

void TfrmTranslations::Load() {
  const QString file = prompts_->OpenFileName(this);
  if (file.isEmpty()) return;
  try {
    // The size limit is passed to the read, so it applies before the import sees any bytes.
    const std::string bytes = ReadWholeFile(file.toStdString(), kMaxDictionaryFileBytes);
    // The explicit length lets the bytes contain zeros without being cut short.
    model_.Import(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  } catch (const std::exception& error) {
    prompts_->ShowError(this, Tr(QStringLiteral("The file could not be read.")) + QLatin1Char('\n') +
                                  QString::fromStdString(error.what()));
  }
  // Outside the try block, so the grid matches the model after a failed import as well.
  ShowRows();
}

void TfrmTranslations::Save() {
  const QString file = prompts_->SaveFileName(this);
  if (file.isEmpty()) return;
  try {
    // The whole content is built before the file is touched, so a failure in Export leaves an
    // existing file as it was.
    const QByteArray bytes = model_.Export();
    WriteFileAtomically(file.toStdString(), std::string_view(bytes.constData(), bytes.size()));
  } catch (const std::exception& error) {
    prompts_->ShowError(this, Tr(QStringLiteral("The file could not be written.")) + QLatin1Char('\n') +
                                  QString::fromStdString(error.what()));
  }
}

// QDialog brings accept, reject and the window's close button together here, so one save covers
// them all. A failed save is reported, yet the window still closes.
void TfrmTranslations::done(int result) {
  try {
    model_.Close();
  } catch (const std::exception& error) {
    // What was not saved stays in memory; the program tries again at exit.
    prompts_->ShowError(this, Tr(QStringLiteral("The dictionary could not be saved.")) + QLatin1Char('\n') +
                                  QString::fromStdString(error.what()));
  }
  QDialog::done(result);
}

void TfrmTranslations::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitTextColumns();
}

bool TfrmTranslations::eventFilter(QObject* watched, QEvent* event) {
  // The grid's rows get their width from the layout after the window's own resize.
  if (watched == rows_->viewport() && event->type() == QEvent::Resize) FitTextColumns();
  // The resize is only observed; passing it on lets the viewport handle it as usual.
  return QDialog::eventFilter(watched, event);
}

// Measures the viewport rather than the grid, so the frame and a visible vertical scroll bar are
// already excluded.
void TfrmTranslations::FitTextColumns() {
  const int width = TranslationsWindowModel::TextColumnWidth(rows_->viewport()->width(), rows_->columnWidth(2));
  rows_->setColumnWidth(0, width);
  rows_->setColumnWidth(1, width);
}

void InstallDictionaryShortcut(QWidget* window, TfrmTranslations* dictionaryWindow) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), window);
  // With the dictionary window as receiver, Qt drops the connection when either side is destroyed.
  QObject::connect(shortcut, &QShortcut::activated, dictionaryWindow, &TfrmTranslations::ShowWindow);
}

}  // namespace quintaro
