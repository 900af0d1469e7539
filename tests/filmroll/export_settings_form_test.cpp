/*
 * Drives the export settings dialog with real Qt widgets and events, and checks what the controls
 * show against the record its model gives out. Most tests build a FormFixture, which shows the
 * form without a modal loop, then click, move sliders or send events that are handled before the
 * call returns. The last test goes through the static GetSettings call, which blocks in a modal
 * dialog, so its answers have to be queued on the event loop beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "filmroll/export_settings_form.h"
#include "qt_application.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::Application;
using testing_support::TempHome;

// The key code is 0, so a box can judge each press by its text alone. sendEvent delivers straight
// to the box, which therefore needs no keyboard focus.
void Type(QWidget* box, const QString& keys) {
  for (const QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

// For keys known by code or modifier; the text is the control character that comes with them, such
// as "\b" for Backspace.
void Press(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(box, &press);
}

// Members are destroyed in reverse order: the form goes before the settings it was given, and both
// before the temporary home.
struct FormFixture {
  TempHome home;
  std::unique_ptr<TQVSettings> settings;
  std::unique_ptr<TExportSettingsForm> form;
  FormFixture() {
    // A QApplication has to exist before the first widget is made.
    Application();
    settings = std::make_unique<TQVSettings>();
    form = std::make_unique<TExportSettingsForm>(*settings, nullptr);
    form->resize(1000, 900);
    // isVisible() is false for a child of a hidden window, so the visibility checks mean something
    // only once the form is shown.
    form->show();
  }
};

TEST(ExportSettingsForm, OpensWithEveryControlAtItsDefault) {
  FormFixture f;
  TExportSettingsForm& form = *f.form;
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_NEAR(form.windowOpacity(), 240.0 / 255.0, 0.01);
  EXPECT_TRUE(form.rbFolder->isChecked());
  EXPECT_FALSE(form.rbFlickr->isVisible());
  EXPECT_FALSE(form.rbOnedrive->isVisible());
  EXPECT_TRUE(form.rbFacebook->isVisible());
  EXPECT_EQ(form.pnlTargets->currentWidget(), form.pnlFolder);
  EXPECT_TRUE(form.rbDontChange->isChecked());
  EXPECT_TRUE(form.rbJPGFormat->isChecked());
  EXPECT_EQ(form.gbrHeight->minimum(), 2);
  // The last step, 41, reads "Max" instead of a number of pixels.
  EXPECT_EQ(form.gbrHeight->maximum(), 41);
  // The height starts at the settings' default export size, HiRes at first.
  EXPECT_EQ(form.gbrHeight->value(), 24);
  // One slider step is 100 pixels, so 24 reads as 2400.
  EXPECT_EQ(form.edtHeight->text(), "2400");
  EXPECT_EQ(form.gbrJPEGQuality->value(), 90);
  EXPECT_EQ(form.edtJPEGQuality->text(), "90");
  EXPECT_TRUE(form.rbNoWatermark->isChecked());
  EXPECT_FALSE(form.edtWatermarkText->isVisible());
  EXPECT_FALSE(form.edtWatermarkFileName->isVisible());
  EXPECT_FALSE(form.pnlWatermark->isVisible());
  EXPECT_EQ(form.edtWatermarkHeight->value(), 5);
  EXPECT_EQ(form.edtWatermarkTransparency->value(), 50);
  EXPECT_EQ(form.edtWatermarkTransparency->singleStep(), 5);
  EXPECT_TRUE(form.rbSW->isChecked());
  EXPECT_FALSE(form.lblError->isVisible());
}

TEST(ExportSettingsForm, TargetsAndWatermarkRadiosShowTheirControls) {
  FormFixture f;
  TExportSettingsForm& form = *f.form;
  form.rbPicasa->click();
  EXPECT_EQ(form.pnlTargets->currentWidget(), form.pnlPicasa);
  EXPECT_EQ(form.Model().Controls().Target, TExportTarget::etPicasa);
  form.rbFolder->click();
  EXPECT_EQ(form.pnlTargets->currentWidget(), form.pnlFolder);

  // What has to be visible after the radio is clicked; the panel is common to text and image
  // marks.
  struct Case {
    QRadioButton* radio;
    bool text, file, panel;
  };
  // No watermark comes last, so that controls shown by the earlier cases are seen to disappear
  // again.
  for (const Case& c : {Case{form.rbTextWatermark, true, false, true}, Case{form.rbImageWatermark, false, true, true},
                        Case{form.rbNoWatermark, false, false, false}}) {
    c.radio->click();
    EXPECT_EQ(form.edtWatermarkText->isVisible(), c.text) << c.radio->objectName().toStdString();
    EXPECT_EQ(form.edtWatermarkFileName->isVisible(), c.file) << c.radio->objectName().toStdString();
    EXPECT_EQ(form.pnlWatermark->isVisible(), c.panel) << c.radio->objectName().toStdString();
  }
  form.rbNE->click();
  form.rbDateFromExif->click();
  form.rbPNGFormat->click();
  // The record is read without pressing OK, so the clicks alone must have reached the model.
  const TExportSettings record = form.Model().Record(false);
  EXPECT_EQ(record.WatermarkPosition, TWatermarkPosition::wmpNE);
  EXPECT_EQ(record.FileNameChanges, TFileNameChanges::fncDateAndTimeFromExifData);
  EXPECT_EQ(record.ExportFormat, TExportFormat::exfPNG);
}

TEST(ExportSettingsForm, DigitBoxesMoveTheirSlidersWithoutTheSlidersRewritingThem) {
  FormFixture f;
  TExportSettingsForm& form = *f.form;
  // With the old "2400" selected, the first accepted digit replaces it instead of being added to
  // it.
  form.edtHeight->selectAll();
  // The letters are refused and 1, 3, 5, 0 remain; 1350 / 100 = 13.5 puts the slider on step 14.
  Type(form.edtHeight, "13a5x0");
  EXPECT_EQ(form.edtHeight->text(), "1350");
  EXPECT_EQ(form.gbrHeight->value(), 14);  // the slider's handler would have written 1400
  Press(form.edtHeight, Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(form.edtHeight->text(), "135");
  // 135 lies below the lowest step of 200, so the slider stops at its minimum of 2 while the box
  // keeps the digits as typed.
  EXPECT_EQ(form.gbrHeight->value(), 2);
  Press(form.edtHeight, Qt::Key_V, Qt::ControlModifier, "\x16");  // no pasting
  EXPECT_EQ(form.edtHeight->text(), "135");

  // The other direction: a slider moved by itself does rewrite its box.
  form.gbrHeight->setValue(41);
  EXPECT_EQ(form.edtHeight->text(), "Max");
  form.gbrHeight->setValue(20);
  EXPECT_EQ(form.edtHeight->text(), "2000");

  form.edtJPEGQuality->selectAll();
  Type(form.edtJPEGQuality, "77");
  EXPECT_EQ(form.gbrJPEGQuality->value(), 77);
  form.gbrJPEGQuality->setValue(60);
  EXPECT_EQ(form.edtJPEGQuality->text(), "60");
  EXPECT_EQ(form.Model().Record(false).JPEGQuality, 60);
}

TEST(ExportSettingsForm, AFailedCheckMarksItsBoxUntilTheBoxLosesTheFocus) {
  FormFixture f;
  TExportSettingsForm& form = *f.form;
  // A name inside the fresh temporary home, so the directory cannot exist by chance.
  form.edtOutputDirectory->setText(QString::fromStdString((f.home.path() / "missing").string()));
  form.btnOKClick();
  EXPECT_FALSE(form.result() == QDialog::Accepted);
  EXPECT_TRUE(form.lblError->isVisible());
  EXPECT_EQ(form.lblError->text(), "Directory doesn't exist.");
  EXPECT_TRUE(form.edtOutputDirectory->styleSheet().contains("#ffffc4"));
  EXPECT_EQ(form.Model().LastError().ControlWithWrongvalue, TExportControl::ecOutputDirectory);

  // sendEvent does not take ownership, so one event on the stack can serve both boxes.
  QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(form.edtPrefix, &away);  // another box: nothing changes
  EXPECT_TRUE(form.lblError->isVisible());
  // Only the box named by the failed check clears the message and its own colour when it loses the
  // focus.
  QApplication::sendEvent(form.edtOutputDirectory, &away);
  EXPECT_FALSE(form.lblError->isVisible());
  EXPECT_TRUE(form.edtOutputDirectory->styleSheet().isEmpty());

  // The same form accepts a second try once the directory exists.
  form.edtOutputDirectory->setText(QString::fromStdString(f.home.path().string()));
  form.btnOKClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(ExportSettingsForm, GetSettingsReturnsTheRecordAndStoresAlsoOnCancel) {
  TempHome home;
  Application();
  TQVSettings settings;
  // The directory must exist: otherwise OK would fail its check, the dialog would stay open and
  // GetSettings would not return.
  settings.SetSetting("OutputDirectory", QString::fromStdString(home.path().string()));
  TExportDialogHost host;
  host.settings = &settings;

  // Must be called before GetSettings: the zero timer fires once the modal dialog runs its event
  // loop, and finds the form as the active modal widget. The arguments are captured by value
  // because the inner lambda runs after this one has returned.
  const auto answer = [](bool ok, const QString& prefix) {
    QTimer::singleShot(0, [ok, prefix] {
      auto* form = qobject_cast<TExportSettingsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->edtPrefix->setText(prefix);
      (ok ? form->btnOK : form->btnCancel)->click();
    });
  };
  answer(false, "cancelled_");
  const TExportSettings cancelled = TExportSettingsForm::GetSettings(TExportTarget::etFolder, host);
  EXPECT_TRUE(cancelled.Cancelled);
  // Cancelling still stores what was typed; the Cancelled flag is what tells the caller not to
  // export.
  EXPECT_EQ(settings.GetSetting("Prefix"), "cancelled_");

  answer(true, "trip_");
  const TExportSettings record = TExportSettingsForm::GetSettings(TExportTarget::etFolder, host);
  EXPECT_FALSE(record.Cancelled);
  EXPECT_EQ(record.FileNamePrefix, "trip_");
  EXPECT_EQ(record.OutputDirectory, home.path());
  // The height was not touched, so it comes from the default step: 24 * 100.
  EXPECT_EQ(record.NewHeight, 2400);
}

}  // namespace
}  // namespace quintaro
