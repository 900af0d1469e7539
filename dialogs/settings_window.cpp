/*
 * Shows the settings as a fixed panel centred on a dark, see-through window that covers the
 * screen. ShowFullScreen has the model load its choices, copies them into the controls and runs
 * the dialog. Nothing flows back while the user clicks: only "OK" reads the controls into the
 * choices and lets the model act on them, so closing the window another way leaves them unread.
 * Radio buttons are kept in arrays indexed by enum value, which loading and reading both depend
 * on.
 */
#include "dialogs/settings_window.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "dialogs/form_translate.h"
#include "services/settings/qv_settings.h"
#include "services/dictionary/qt_texts.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The ground over the editor: black at 200 of 255.
constexpr int kGroundAlpha = 200;
constexpr int kLanguageRows = 10;
constexpr int kPanelWidth = 420;

// The font is copied from the new label and only made bold, so family and size stay the inherited
// ones.
QLabel* GroupLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

// The dictionary must not be null: it is dereferenced for the model and again for the translation.
// settings_ and dictionary_ must be declared before model_, which is built from them.
TfrmSettings::TfrmSettings(TQVSettings& settings, std::shared_ptr<TranslationDictionary> dictionary, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      settings_(settings),
      dictionary_(std::move(dictionary)),
      model_(settings_, *dictionary_) {
  setObjectName(QStringLiteral("frmSettings"));
  setWindowTitle(QStringLiteral("Quintaro"));
  // Needed for the alpha in paintEvent to let the editor behind show through.
  setAttribute(Qt::WA_TranslucentBackground);
  setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  BuildControls();
  FormTranslate(this, *dictionary_);
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::BuildControls() {
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("pnlSettings"));
  // Makes the panel paint its own black background over the see-through ground. Its child controls
  // inherit the palette set below.
  panel_->setAutoFillBackground(true);
  QPalette colours = panel_->palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Text, Qt::white);
  colours.setColor(QPalette::Base, QColor(30, 30, 30));
  colours.setColor(QPalette::Button, QColor(45, 45, 45));
  colours.setColor(QPalette::ButtonText, Qt::white);
  colours.setColor(QPalette::Highlight, QColor(232, 128, 24));
  panel_->setPalette(colours);

  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(32, 28, 32, 28);
  column->setSpacing(6);

  column->addWidget(GroupLabel(QStringLiteral("Language:"), panel_));
  language_ = new QComboBox(panel_);
  language_->setObjectName(QStringLiteral("cbbLanguage"));
  language_->setMaxVisibleItems(kLanguageRows);
  column->addWidget(language_);
  column->addSpacing(14);

  column->addWidget(GroupLabel(QStringLiteral("Open RAW files in Kelvaro"), panel_));
  // The order must match the values of TKelvaroOpenContitions, because the loop index is cast to
  // that enum when the controls are read.
  const QString rawTexts[] = {QStringLiteral("Always"), QStringLiteral("Never"), QStringLiteral("When tones are clipped")};
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    raw_[i] = new QRadioButton(rawTexts[i], panel_);
    column->addWidget(raw_[i]);
  }
  raw_[static_cast<std::size_t>(TKelvaroOpenContitions::dcNever)]->setChecked(true);
  column->addSpacing(14);

  column->addWidget(GroupLabel(QStringLiteral("Performance:"), panel_));
  no_effects_ = new QCheckBox(QStringLiteral("  No effects while params changing"), panel_);
  no_effects_->setObjectName(QStringLiteral("chkNoEffectsWhileChanging"));
  column->addWidget(no_effects_);
  column->addSpacing(14);

  column->addWidget(GroupLabel(QStringLiteral("Default export image size:"), panel_));
  // Likewise tied to the values of TExportSize by position.
  const QString sizeTexts[] = {QStringLiteral("Email (600 px)"), QStringLiteral("Screen (1200 px)"),
                               QStringLiteral("HiRes (2400 px)"), QStringLiteral("Full size")};
  for (std::size_t i = 0; i < export_size_.size(); ++i) {
    // A group of its own, apart from the RAW buttons.
    export_size_[i] = new QRadioButton(sizeTexts[i], panel_);
    column->addWidget(export_size_[i]);
  }
  // All these radio buttons share one parent, and Qt would treat them as a single exclusive set,
  // so that choosing a size would clear the RAW choice. The two groups keep them apart.
  auto* sizes = new QButtonGroup(panel_);
  for (QRadioButton* button : export_size_) sizes->addButton(button);
  auto* raws = new QButtonGroup(panel_);
  for (QRadioButton* button : raw_) raws->addButton(button);
  column->addSpacing(20);

  ok_ = new QPushButton(QStringLiteral("OK"), panel_);
  ok_->setObjectName(QStringLiteral("btnOK"));
  ok_->setDefault(true);
  ok_->setMinimumWidth(96);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  column->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });

  // Present, never shown: the second monitor, printing and backups.
  hidden_ = new QWidget(panel_);
  // It is in no layout of the panel, so it takes up no room. Its check boxes are still loaded and
  // read like the visible ones.
  hidden_->hide();
  auto* hiddenColumn = new QVBoxLayout(hidden_);
  hiddenColumn->addWidget(GroupLabel(QStringLiteral("Second monitor:"), hidden_));
  const std::pair<TSecondMonitorMode, QString> monitorTexts[] = {
      {TSecondMonitorMode::smmShowOryginal, QStringLiteral("Show oryginal")},
      {TSecondMonitorMode::smmShowPriorEffect, QStringLiteral("Show prior effect")},
      {TSecondMonitorMode::smmShowCurrentEffect, QStringLiteral("Show current effect")},
      {TSecondMonitorMode::smmOff, QStringLiteral("Off")}};
  // Each button is stored under its mode's value, so the order of display is free to differ from
  // the enum's.
  for (const auto& [mode, text] : monitorTexts) {
    QRadioButton* button = new QRadioButton(text, hidden_);
    // With Qt's exclusivity off, a click on the checked button can switch it off, leaving none
    // chosen; SecondMonitorClicked keeps at most one on.
    button->setAutoExclusive(false);
    second_monitor_[static_cast<std::size_t>(mode)] = button;
    hiddenColumn->addWidget(button);
    // clicked is not emitted by setChecked, so clearing the other buttons in the handler does not
    // call it again.
    connect(button, &QRadioButton::clicked, this, [this, button] { SecondMonitorClicked(button); });
  }
  second_monitor_current_ = new QCheckBox(QStringLiteral(" Show current effect when in 1:1 mode"), hidden_);
  hiddenColumn->addWidget(second_monitor_current_);
  hiddenColumn->addWidget(GroupLabel(QStringLiteral("Printing:"), hidden_));
  highest_print_ = new QCheckBox(QStringLiteral(" Highest image resolution"), hidden_);
  hiddenColumn->addWidget(highest_print_);
  hiddenColumn->addWidget(GroupLabel(QStringLiteral("Export:"), hidden_));
  backup_ = new QCheckBox(QStringLiteral(" Backup files on override"), hidden_);
  hiddenColumn->addWidget(backup_);

  // The size is fixed here, so resizeEvent only has to move the panel.
  panel_->setFixedSize(kPanelWidth, panel_->sizeHint().height());
}

void TfrmSettings::SecondMonitorClicked(QRadioButton* clicked) {
  // The button has already toggled itself; the others go off when it came on.
  if (!clicked->isChecked()) return;
  for (QRadioButton* button : second_monitor_)
    if (button != clicked) button->setChecked(false);
}

// The three lookups cast the enum straight to an index without a range check, so the arrays need a
// slot for each value passed.
QRadioButton* TfrmSettings::RawButton(TKelvaroOpenContitions choice) const {
  return raw_[static_cast<std::size_t>(choice)];
}
QRadioButton* TfrmSettings::ExportSizeButton(TExportSize size) const {
  return export_size_[static_cast<std::size_t>(size)];
}
QRadioButton* TfrmSettings::SecondMonitorButton(TSecondMonitorMode mode) const {
  return second_monitor_[static_cast<std::size_t>(mode)];
}

// Called before each showing, so what was changed in the controls but not confirmed last time is
// overwritten by the loaded choices.
void TfrmSettings::LoadControls() {
  model_.Load();
  const TSettingsChoices& c = model_.Choices();
  second_monitor_current_->setChecked(c.secondMonitorCurrentEffect);
  highest_print_->setChecked(c.highestPrintResolution);
  no_effects_->setChecked(c.noEffectsWhileChanging);
  backup_->setChecked(c.backupOnFileOverride);
  // Without a stored size no button is touched.
  if (c.exportSize) ExportSizeButton(*c.exportSize)->setChecked(true);
  RawButton(c.kelvaro)->setChecked(true);
  // The languages are filled here, after the window was translated: their names stay.
  language_->clear();
  // The id travels with the row as item data; ReadControls takes it from there, so the order of
  // the rows does not matter.
  for (const LanguageRow& row : model_.Languages()) language_->addItem(row.language, row.languageId);
  // Index -1 shows no selection. findData also returns it for an id that is not in the list.
  language_->setCurrentIndex(c.languageId ? language_->findData(*c.languageId) : -1);
}

// The reverse of LoadControls. Optional choices are reset first, so a group with no checked button
// ends up unset; the RAW choice is not optional and keeps its value in that case.
void TfrmSettings::ReadControls() {
  TSettingsChoices& c = model_.Choices();
  c.secondMonitor.reset();
  for (std::size_t i = 0; i < second_monitor_.size(); ++i)
    if (second_monitor_[i]->isChecked()) c.secondMonitor = static_cast<TSecondMonitorMode>(i);
  c.secondMonitorCurrentEffect = second_monitor_current_->isChecked();
  c.highestPrintResolution = highest_print_->isChecked();
  c.noEffectsWhileChanging = no_effects_->isChecked();
  c.backupOnFileOverride = backup_->isChecked();
  c.exportSize.reset();
  for (std::size_t i = 0; i < export_size_.size(); ++i)
    if (export_size_[i]->isChecked()) c.exportSize = static_cast<TExportSize>(i);
  for (std::size_t i = 0; i < raw_.size(); ++i)
    if (raw_[i]->isChecked()) c.kelvaro = static_cast<TKelvaroOpenContitions>(i);
  c.languageId.reset();
  // No selection leaves the language unset instead of storing an invalid id.
  if (language_->currentIndex() >= 0) c.languageId = language_->currentData().toInt();
}

// The controls must be read before the model acts on the choices. Qt's own texts follow after
// that, so they are fetched for the language as the model left it.
void TfrmSettings::Ok() {
  ReadControls();
  model_.Ok();
  if (dictionary_) UseQtTextsOfCurrentLanguage(*dictionary_);
  accept();
}

// Covers the parent's screen, or the primary one without a parent. Setting the geometry before the
// full-screen state places the window on that screen. Returns exec's result, Accepted after "OK".
int TfrmSettings::ShowFullScreen() {
  LoadControls();
  const QScreen* screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                     : QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  setWindowState(windowState() | Qt::WindowFullScreen);
  return exec();
}

QString TfrmSettings::GetSetting(const QString& name) const { return settings_.GetSetting(name); }
void TfrmSettings::SetSetting(const QString& name, const QString& value) { settings_.SetSetting(name, value); }

// At 200 of 255 a white area behind the window comes out at about 55, a dark grey.
void TfrmSettings::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, kGroundAlpha));
}

// The panel is in no layout of the window, so it is placed here by hand: 1920 wide gives x = (1920
// - 420) / 2 = 750. In a window smaller than the panel the offset is negative and both edges are
// cut alike.
void TfrmSettings::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The panel keeps its place relative to the window: centred.
  panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

}  // namespace quintaro
