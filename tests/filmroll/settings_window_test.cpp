/*
 * Runs the settings dialog against real settings and checks both what it shows on opening and what
 * it leaves stored on closing. Each test gets a fresh window, which may be shown several times and
 * takes its values from the settings at each opening. Only OK may write, so the tests compare the
 * registry values or read the settings back after each way of closing.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <map>

#include "../services/dictionary_fixture.h"
#include "dialogs/settings_window.h"
#include "platform/registry.h"
#include "qt_application.h"
#include "services/settings/qv_settings.h"

namespace quintaro {
namespace {

using namespace testing_support;

// Takes a snapshot of every value under the program's key, by name. Comparing two snapshots
// reveals changed values as well as names added or removed.
std::map<std::string, RegistryValue> AllValues() {
  std::map<std::string, RegistryValue> values;
  const RegistryKey key("Software\\Tarvolt\\Quintaro");
  for (const std::string& name : key.ValueNames()) values[name] = *key.Read(name);
  return values;
}

// Holds the window together with the settings it refers to. The window is declared last and so
// destroyed first, while those settings still exist.
class SettingsWindow : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    fixture_.Ship({Plain(1, "Never", "Nigdy")});
    dictionary_ = std::shared_ptr<TranslationDictionary>(fixture_.Open({"pl"}));
    settings_ = std::make_unique<TQVSettings>();
    window_ = std::make_unique<TfrmSettings>(*settings_, dictionary_);
  }

  // Shows the dialog full screen and, once it runs, does `act` inside it.
  int ShowAndDo(std::function<void(TfrmSettings&)> act) {
    // Queued before the blocking call, so it runs once the dialog's event loop does. The action
    // has to close the dialog, or ShowFullScreen does not return.
    QTimer::singleShot(0, window_.get(), [this, act] { act(*window_); });
    return window_->ShowFullScreen();
  }

  DictionaryFixture fixture_;
  std::shared_ptr<TranslationDictionary> dictionary_;
  std::unique_ptr<TQVSettings> settings_;
  std::unique_ptr<TfrmSettings> window_;
};

TEST_F(SettingsWindow, OpensTranslatedWithTheStoredValuesAndTheLanguageBox) {
  TfrmSettings& w = *window_;
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.font().family(), "DejaVu Sans");
  EXPECT_EQ(w.RawButton(TKelvaroOpenContitions::dcNever)->text(), "Nigdy");  // translated on creation
  EXPECT_TRUE(w.RawButton(TKelvaroOpenContitions::dcNever)->isChecked());
  // Fills the controls from the stored values, as the window has not been opened yet.
  w.LoadControls();
  EXPECT_TRUE(w.ExportSizeButton(TExportSize::esHighResolution)->isChecked());
  EXPECT_TRUE(w.chkNoEffectsWhileChanging()->isChecked());
  EXPECT_EQ(w.cbbLanguage()->count(), 6);
  EXPECT_EQ(w.cbbLanguage()->maxVisibleItems(), 10);
  EXPECT_EQ(w.cbbLanguage()->currentText(), QString::fromUtf8("Polski"));
  // The hidden controls hold their values; no second-monitor choice is selected.
  EXPECT_FALSE(w.SecondMonitorButton(TSecondMonitorMode::smmOff)->isVisibleTo(&w));
  EXPECT_TRUE(w.chkBackupOnFileOverride()->isChecked());
  for (TSecondMonitorMode mode : {TSecondMonitorMode::smmOff, TSecondMonitorMode::smmShowOryginal,
                                  TSecondMonitorMode::smmShowPriorEffect, TSecondMonitorMode::smmShowCurrentEffect})
    EXPECT_FALSE(w.SecondMonitorButton(mode)->isChecked());
  // The panel stays centred.
  w.resize(1000, 800);
  w.show();
  // Lets the pending resize and layout events run, so the geometry is settled before it is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.pnlSettings()->geometry().center(), w.rect().center());
  w.hide();
}

// The same window is opened three times. The check box starts on, and choose() clicks it off
// before Escape. Only because the next opening reloads the stored value does the click before OK
// turn it off again instead of back on.
TEST_F(SettingsWindow, OkWritesTheChoicesAndAnyOtherCloseWritesNothing) {
  const auto before = AllValues();
  auto choose = [](TfrmSettings& w) {
    w.ExportSizeButton(TExportSize::esEmail)->click();
    w.RawButton(TKelvaroOpenContitions::dcAlways)->click();
    w.chkNoEffectsWhileChanging()->click();
    // Looks up the entry by the language number in its data, since the row need not equal that
    // number. The same 4 is expected in the registry later.
    w.cbbLanguage()->setCurrentIndex(w.cbbLanguage()->findData(4));
  };
  EXPECT_EQ(ShowAndDo([&](TfrmSettings& w) {
              choose(w);
              QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QCoreApplication::sendEvent(&w, &escape);
            }),
            QDialog::Rejected);
  EXPECT_EQ(AllValues(), before);
  EXPECT_EQ(ShowAndDo([&](TfrmSettings& w) { w.close(); }), QDialog::Rejected);
  EXPECT_EQ(AllValues(), before);

  EXPECT_EQ(ShowAndDo([&](TfrmSettings& w) {
              choose(w);
              w.btnOK()->click();
            }),
            QDialog::Accepted);
  EXPECT_EQ(settings_->ExportSize(), TExportSize::esEmail);
  EXPECT_EQ(settings_->KelvaroOpenContitions(), TKelvaroOpenContitions::dcAlways);
  EXPECT_FALSE(settings_->NoEffectsWhileChanging());
  EXPECT_EQ(RegistryKey("Software\\Tarvolt\\Quintaro").ReadDword("LanguageID"), 4u);
  // No second-monitor button was selected, so OK leaves the mode at what it was.
  EXPECT_EQ(settings_->SecondMonitorMode(), TSecondMonitorMode::smmShowPriorEffect);
}

// Unlike usual radio buttons, these can be cleared by a second click. With none selected, OK
// writes no mode and the setting still reads smmShowPriorEffect; with one selected, that one is
// stored.
TEST_F(SettingsWindow, ASecondMonitorChoiceTogglesAndIsWrittenOnlyWhenSelected) {
  QRadioButton* off = window_->SecondMonitorButton(TSecondMonitorMode::smmOff);
  QRadioButton* original = window_->SecondMonitorButton(TSecondMonitorMode::smmShowOryginal);
  ShowAndDo([&](TfrmSettings& w) {
    off->click();
    off->click();  // a second click clears it
    w.btnOK()->click();
  });
  EXPECT_EQ(settings_->SecondMonitorMode(), TSecondMonitorMode::smmShowPriorEffect);
  ShowAndDo([&](TfrmSettings& w) {
    off->click();
    original->click();  // one at a time
    EXPECT_FALSE(off->isChecked());
    w.btnOK()->click();
  });
  EXPECT_EQ(settings_->SecondMonitorMode(), TSecondMonitorMode::smmShowOryginal);
}

}  // namespace
}  // namespace quintaro
