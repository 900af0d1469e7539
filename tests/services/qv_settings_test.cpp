/*
 * Checks TQVSettings by comparing its typed getters and setters with the raw registry key behind
 * them. Constructing the object writes first-run values for names that are absent, so existing
 * data is planted before construction and bad data after it. Getters turn missing or unusable
 * values into fixed fallbacks, which are not always the first-run values. Where a test uses
 * TempHome, it has to exist before a key or settings object is used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::TempHome;

// Opens the key that a default TQVSettings uses, so tests can plant or inspect values without its
// checks and fallbacks.
RegistryKey QuintaroKey() { return RegistryKey("Software\\Tarvolt\\Quintaro"); }

TEST(Settings, NewProfileGetsEveryFirstRunValueAndKeepsWhatItHas) {
  TempHome home;
  // Planted before the constructor runs, because that is when first-run values are filled in.
  QuintaroKey().WriteDword("LanguageID", 1);
  QuintaroKey().WriteDword("HighestPrintResolution", 1);  // the user's own choice
  TQVSettings settings;
  const RegistryKey key = QuintaroKey();
  EXPECT_EQ(key.ReadDword("LanguageID"), 1u);
  EXPECT_EQ(key.ReadDword("HighestPrintResolution"), 1u);
  EXPECT_EQ(key.ReadDword("SecondMonitorMode"), 2u);
  EXPECT_EQ(key.ReadDword("SecondMonitorCurrentEffectWhenInOneToOneMode"), 1u);
  EXPECT_EQ(key.ReadDword("NoEffectsWhileChanging"), 1u);
  EXPECT_EQ(key.ReadDword("BackupOnFileOverride"), 1u);
  EXPECT_EQ(key.ReadDword("TemplateLivePreview"), 1u);
  EXPECT_EQ(key.ReadDword("ExportSize"), 2u);
  for (const char* none : {"KelvaroOpenContitions", "NewVersionStatus", "RawDevelopmentMethod"})
    EXPECT_FALSE(key.ValueExists(none)) << none;

  // Both choices differ from the first-run value, which is 2 for each, so a second constructor
  // that wrote them again would be noticed.
  settings.SetExportSize(TExportSize::esEmail);
  settings.SetSecondMonitorMode(TSecondMonitorMode::smmShowCurrentEffect);
  TQVSettings again;  // a second start changes nothing
  EXPECT_EQ(again.ExportSize(), TExportSize::esEmail);
  EXPECT_EQ(again.SecondMonitorMode(), TSecondMonitorMode::smmShowCurrentEffect);
  EXPECT_TRUE(again.HighestPrintResolution());
}

TEST(Settings, FallbacksForMissingWrongTypeAndOutOfRangeValues) {
  TempHome home;
  TQVSettings settings;
  const RegistryKey key = QuintaroKey();
  // The text "2" is not converted to the number 2: the getter gives esScreen, whereas a new
  // profile holds esHighResolution.
  key.WriteString("ExportSize", "2");
  key.WriteDword("SecondMonitorMode", 4);
  EXPECT_EQ(settings.ExportSize(), TExportSize::esScreen);
  EXPECT_EQ(settings.SecondMonitorMode(), TSecondMonitorMode::smmOff);
  EXPECT_EQ(settings.KelvaroOpenContitions(), TKelvaroOpenContitions::dcNever);
  EXPECT_EQ(settings.GetNewVersionStatus(), TNewVersionStatus::nvUpdated);
  EXPECT_EQ(settings.RawDevelopmentMethod(), TRawDevelopmentMethod::rdAlwaysDCRAW);

  // The Booleans: a missing or unreadable value reads as its first-run value, except the
  // live preview, which is off.
  key.WriteString("SecondMonitorCurrentEffectWhenInOneToOneMode", "yes");
  key.WriteString("HighestPrintResolution", "x");
  key.WriteString("NoEffectsWhileChanging", "x");
  key.WriteString("BackupOnFileOverride", "x");
  key.WriteString("TemplateLivePreview", "x");
  EXPECT_TRUE(settings.SecondMonitorCurrentEffectWhenInOneToOneMode());
  EXPECT_FALSE(settings.HighestPrintResolution());
  EXPECT_TRUE(settings.NoEffectsWhileChanging());
  EXPECT_TRUE(settings.BackupOnFileOverride());
  EXPECT_FALSE(settings.IsTemplateLivePreviewOn());

  key.WriteDword("BackupOnFileOverride", 7);  // any non-zero number is true
  EXPECT_TRUE(settings.BackupOnFileOverride());
  settings.SetBackupOnFileOverride(false);
  EXPECT_FALSE(settings.BackupOnFileOverride());
  settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcWhenClipped);
  EXPECT_EQ(settings.KelvaroOpenContitions(), TKelvaroOpenContitions::dcWhenClipped);
}

TEST(Settings, TextsAndUnknownNames) {
  TempHome home;
  TQVSettings settings;
  // Taken after construction, which writes the first-run values; from here on the reads must leave
  // the file byte for byte the same.
  const std::string before = ReadWholeFile(QuintaroKey().FilePath());
  EXPECT_EQ(settings.GetSetting("NoSuchValue"), QString());
  EXPECT_EQ(settings.LastFileOpened(), QString());
  EXPECT_EQ(settings.GetSetting("ExportSize"), QString());  // a number, not a text
  EXPECT_EQ(ReadWholeFile(QuintaroKey().FilePath()), before);

  settings.SaveLastFileOpened(QString::fromUtf8("/home/ala/Zdjęcia/łódź.jpg"));
  EXPECT_EQ(settings.LastFileOpened(), QString::fromUtf8("/home/ala/Zdjęcia/łódź.jpg"));
  settings.SetSetting("Prefix", "x");
  // Looks the value up through a fresh object and in lower case: names match whatever their case.
  EXPECT_EQ(TQVSettings().GetSetting("prefix"), "x");
}

TEST(Settings, NoClearTextPathForTheSharingPassword) {
  TempHome home;
  TQVSettings settings;
  EXPECT_THROW(settings.SetSetting("Email2", "secret"), std::invalid_argument);
  // Names ignore case, so the refusal has to as well, or another spelling would reach the same
  // value.
  EXPECT_THROW(settings.SetSetting("EMAIL2", "secret"), std::invalid_argument);
  EXPECT_EQ(ReadWholeFile(QuintaroKey().FilePath()).find("secret"), std::string::npos);
  // Goes past SetSetting's refusal to plant a value; GetSetting must still not hand it out.
  QuintaroKey().WriteString("Email2", "left by hand");
  EXPECT_EQ(settings.GetSetting("Email2"), QString());
  settings.SetSetting("Email1", "ala@example.org");  // the address is no secret
  EXPECT_EQ(settings.GetSetting("Email1"), "ala@example.org");
}

TEST(Settings, TwoStoresWritingAtOnceKeepBothValues) {
  TempHome home;
  // Both objects work on the same key. A store that wrote back an old copy of all values would
  // lose what the other had added in between.
  TQVSettings first, second;
  std::thread a([&] {
    for (int i = 0; i < 20; ++i) first.SetSetting(QString("A%1").arg(i), "a");
  });
  std::thread b([&] {
    // The last pass has i = 19, which is odd, so the value left behind is esFullSize.
    for (int i = 0; i < 20; ++i) second.SetExportSize(i % 2 ? TExportSize::esFullSize : TExportSize::esEmail);
    second.SetSetting("B", "b");
  });
  a.join();
  b.join();
  // Values are read through the object that did not write them, so a stale copy kept in either one
  // would show as well.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(second.GetSetting(QString("A%1").arg(i)), "a");
  EXPECT_EQ(first.GetSetting("B"), "b");
  EXPECT_EQ(first.ExportSize(), TExportSize::esFullSize);
}

TEST(Settings, UnwritableStoreFallsBackAndSettersNameTheValue) {
  TempFolder folder;
  WriteFileAtomically(folder / "file", "x");
  // Nothing can be created below a regular file, whatever the user's rights, so the store cannot
  // be written here.
  ScopedEnv config("XDG_CONFIG_HOME", (folder / "file").string());
  TQVSettings settings;  // logs, does not throw
  // No first-run value could be stored, so this is the missing-value fallback esScreen and not
  // esHighResolution.
  EXPECT_EQ(settings.ExportSize(), TExportSize::esScreen);
  EXPECT_FALSE(settings.IsTemplateLivePreviewOn());
  EXPECT_TRUE(settings.NoEffectsWhileChanging());
  try {
    settings.SetNoEffectsWhileChanging(false);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_EQ(error.valueName(), "NoEffectsWhileChanging");
    EXPECT_NE(std::string(error.what()).find("NoEffectsWhileChanging"), std::string::npos);
  }
  EXPECT_THROW(settings.SetSetting("LastFileOpened", "x"), RegistryError);
}

TEST(Settings, TheFrontEndHasItsOwnKey) {
  TempHome home;
  TQVSettings editor;
  TQVSettings front("Kelvaro");
  front.SetExportSize(TExportSize::esEmail);
  EXPECT_EQ(editor.ExportSize(), TExportSize::esHighResolution);
  EXPECT_EQ(front.Key().FilePath(), home.config() / "Tarvolt" / "Kelvaro.conf");
}

TEST(Settings, OutsideProgramPathsFallBackToDebiansPrograms) {
  TempHome home;
  TQVSettings settings;
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::DcrawPath), "/usr/bin/dcraw");
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::DcrawOriginalPath), "/usr/bin/dcraw");
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::ExifToolPath), "/usr/bin/exiftool");
  EXPECT_FALSE(QuintaroKey().ValueExists("DcrawPath"));  // nothing written at first run

  settings.WriteTextSetting(TextSettingId::DcrawPath, "/opt/dcraw/bin/dcraw");
  EXPECT_EQ(TQVSettings().ReadTextSetting(TextSettingId::DcrawPath), "/opt/dcraw/bin/dcraw");
  // DcrawPath and DcrawOriginalPath share a fallback but are separate values; setting one leaves
  // the other alone.
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::DcrawOriginalPath), "/usr/bin/dcraw");
  QuintaroKey().WriteString("ExifToolPath", "");
  // A number where a text belongs counts as missing, so the fallback program is used.
  QuintaroKey().WriteDword("DcrawOriginalPath", 1);
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::ExifToolPath), "/usr/bin/exiftool");
  EXPECT_EQ(settings.ReadTextSetting(TextSettingId::DcrawOriginalPath), "/usr/bin/dcraw");
}

}  // namespace
}  // namespace quintaro
