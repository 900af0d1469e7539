/*
 * Drives TSettingsDialogModel in the order a dialog needs: build it on a TQVSettings and a
 * dictionary, Load the stored values into Choices, edit those, then Ok to write them back. Results
 * are checked through TQVSettings and through the raw key. The language and the second-monitor
 * mode may be empty in Choices, and Ok then leaves their stored values alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dictionary_fixture.h"
#include "platform/registry.h"
#include "services/settings/qv_settings.h"
#include "services/settings/settings_dialog_model.h"

namespace quintaro {
namespace {

using testing_support::DictionaryFixture;

RegistryKey QuintaroKey() { return RegistryKey("Software\\Tarvolt\\Quintaro"); }

// Snapshot of the whole key. Comparing two of them catches added and removed names as well as
// changed values. The names come from the same key just before, which is why Read is dereferenced
// without a check.
std::map<std::string, RegistryValue> AllValues() {
  std::map<std::string, RegistryValue> values;
  const RegistryKey key = QuintaroKey();
  for (const std::string& name : key.ValueNames()) values[name] = *key.Read(name);
  return values;
}

class SettingsDialogModel : public testing::Test {
 protected:
  DictionaryFixture fixture_;
};

TEST_F(SettingsDialogModel, ANewProfileShowsTheFirstRunChoicesAndTheDetectedLanguage) {
  fixture_.Ship({});
  auto dictionary = fixture_.Open({"de"});  // made before the store, as at start
  TQVSettings settings;
  TSettingsDialogModel model(settings, *dictionary);
  model.Load();
  const TSettingsChoices& c = model.Choices();
  EXPECT_EQ(c.kelvaro, TKelvaroOpenContitions::dcNever);
  EXPECT_EQ(c.exportSize, TExportSize::esHighResolution);
  EXPECT_TRUE(c.noEffectsWhileChanging);
  EXPECT_EQ(c.languageId, 2);
  EXPECT_EQ(model.Languages().size(), 6u);
  // The hidden controls: second monitor not loaded, the others are.
  EXPECT_FALSE(c.secondMonitor);
  EXPECT_TRUE(c.secondMonitorCurrentEffect);
  EXPECT_FALSE(c.highestPrintResolution);
  EXPECT_TRUE(c.backupOnFileOverride);
}

TEST_F(SettingsDialogModel, OkWithoutChangesRewritesTheSameValuesAndLeavesTheSecondMonitorAlone) {
  fixture_.Ship({});
  auto dictionary = fixture_.Open({"fr"});
  TQVSettings settings;
  // Neither off nor the first-run mode, so a default written by Ok would be noticed.
  settings.SetSecondMonitorMode(TSecondMonitorMode::smmShowOryginal);
  settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcWhenClipped);
  settings.SetExportSize(TExportSize::esEmail);
  // Taken before the model exists, so that a write by its constructor or by Load would also show.
  const auto before = AllValues();
  TSettingsDialogModel model(settings, *dictionary);
  model.Load();
  model.Ok();
  EXPECT_EQ(AllValues(), before);

  // A hidden second-monitor choice, once selected, is written.
  model.Choices().secondMonitor = TSecondMonitorMode::smmOff;
  // Ok can be called again on the same model. The mode now holds a value, so it is written, even
  // though that value means off.
  model.Ok();
  EXPECT_EQ(settings.SecondMonitorMode(), TSecondMonitorMode::smmOff);
}

TEST_F(SettingsDialogModel, ChangesAreWrittenOnOkAndTheLanguageUnderTheProgramsKey) {
  fixture_.Ship({});
  auto dictionary = fixture_.Open({"pl"});
  TQVSettings settings;
  TSettingsDialogModel model(settings, *dictionary);
  model.Load();
  // A reference to the model's own choices, so the edits below are what Ok sees. Apart from the
  // language, each is set to something other than its first-run value; a choice that Ok skipped
  // would keep the old one and fail.
  TSettingsChoices& c = model.Choices();
  c.languageId = 5;
  c.kelvaro = TKelvaroOpenContitions::dcAlways;
  c.noEffectsWhileChanging = false;
  c.exportSize = TExportSize::esFullSize;
  c.highestPrintResolution = true;
  c.backupOnFileOverride = false;
  c.secondMonitorCurrentEffect = false;
  model.Ok();
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 5u);
  // Storing the number is not enough: the dictionary in use has to switch too.
  EXPECT_EQ(dictionary->GetLanguageID(), 5);
  EXPECT_EQ(settings.KelvaroOpenContitions(), TKelvaroOpenContitions::dcAlways);
  EXPECT_FALSE(settings.NoEffectsWhileChanging());
  EXPECT_EQ(settings.ExportSize(), TExportSize::esFullSize);
  // The export dialog starts at the new default size: its "Max".
  EXPECT_EQ(settings.GetSetting("Height"), "4100");
  EXPECT_TRUE(settings.HighestPrintResolution());
  EXPECT_FALSE(settings.BackupOnFileOverride());
  EXPECT_FALSE(settings.SecondMonitorCurrentEffectWhenInOneToOneMode());
  EXPECT_EQ(settings.SecondMonitorMode(), TSecondMonitorMode::smmShowPriorEffect);  // untouched
}

TEST_F(SettingsDialogModel, AGoneLanguageOrNoLanguagesSelectNothingAndOkKeepsTheStoredOne) {
  // The stored language is no longer in the dictionary.
  fixture_.Ship({});
  // Stored before the dictionary is opened, so the unknown number is already there when it starts.
  QuintaroKey().WriteDword("LanguageID", 9);
  auto dictionary = fixture_.Open({"pl"});
  TQVSettings settings;
  TSettingsDialogModel model(settings, *dictionary);
  model.Load();
  // Empty, not replaced by a detected or first language; otherwise Ok would overwrite the stored
  // 9.
  EXPECT_FALSE(model.Choices().languageId);
  model.Ok();
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 9u);

  // A languages file without rows: an empty box, and no language written.
  DictionaryFixture empty;
  empty.Ship({}, LanguageTable{});
  auto noLanguages = empty.Open({"de"});
  // Whatever is stored at this point is the reference; the test only needs Ok to leave it as it
  // is.
  const std::uint32_t stored = QuintaroKey().ReadDword("LanguageID");
  TQVSettings emptySettings;
  TSettingsDialogModel emptyModel(emptySettings, *noLanguages);
  emptyModel.Load();
  EXPECT_TRUE(emptyModel.Languages().empty());
  EXPECT_FALSE(emptyModel.Choices().languageId);
  emptyModel.Ok();
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), stored);
}

}  // namespace
}  // namespace quintaro
