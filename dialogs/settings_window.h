#pragma once
// The settings dialog (F2 in the editor): borderless and full screen, the black ground at
// 200 of 255 over the editor, one black panel of controls kept centred: the language, how
// RAW files open, "No effects while params changing", the default export size and OK.
// The controls of the second monitor, of printing and of backups exist and keep their
// values but are never shown. OK writes (TSettingsDialogModel); any other close writes
// nothing. The editor's main window creates it once and owns it.

#include <QDialog>

#include <array>
#include <memory>

#include "services/settings/settings_dialog_model.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quintaro {

class TQVSettings;
class TranslationDictionary;

class TfrmSettings : public QDialog {
 public:
  // Translated at once (forms are translated when they are made).
  TfrmSettings(TQVSettings& settings, std::shared_ptr<TranslationDictionary> dictionary, QWidget* parent = nullptr);
  ~TfrmSettings() override;

  // Loads the values, covers the whole screen and shows the dialog modally; the result of
  // exec. A setting that cannot be read throws to the caller before anything is shown.
  int ShowFullScreen();
  // Puts the current values into the controls (ShowFullScreen's first step).
  void LoadControls();

  // The store, for whoever owns the dialog.
  TQVSettings& Settings() { return settings_; }
  QString GetSetting(const QString& name) const;
  void SetSetting(const QString& name, const QString& value);

  // The controls, for tests.
  QComboBox* cbbLanguage() const { return language_; }
  QRadioButton* RawButton(TKelvaroOpenContitions choice) const;
  QRadioButton* ExportSizeButton(TExportSize size) const;
  QRadioButton* SecondMonitorButton(TSecondMonitorMode mode) const;
  QCheckBox* chkNoEffectsWhileChanging() const { return no_effects_; }
  QCheckBox* chkSecondMonitorCurrentEffect() const { return second_monitor_current_; }
  QCheckBox* chkHighestPrintResolution() const { return highest_print_; }
  QCheckBox* chkBackupOnFileOverride() const { return backup_; }
  QPushButton* btnOK() const { return ok_; }
  QWidget* pnlSettings() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void Ok();
  // The controls into the model's choices.
  void ReadControls();
  // A second-monitor radio: a click selects it alone, a second click clears it.
  void SecondMonitorClicked(QRadioButton* clicked);

  TQVSettings& settings_;
  std::shared_ptr<TranslationDictionary> dictionary_;
  TSettingsDialogModel model_;

  QWidget* panel_ = nullptr;
  QComboBox* language_ = nullptr;
  std::array<QRadioButton*, 3> raw_{};
  QCheckBox* no_effects_ = nullptr;
  std::array<QRadioButton*, 4> export_size_{};
  QWidget* hidden_ = nullptr;
  std::array<QRadioButton*, 4> second_monitor_{};  // by TSecondMonitorMode
  QCheckBox* second_monitor_current_ = nullptr;
  QCheckBox* highest_print_ = nullptr;
  QCheckBox* backup_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace quintaro
