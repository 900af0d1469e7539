/*
 * Stores and reads one program's settings as values of a single registry key, with no copy held in
 * memory. The constructor first adds the starting values that are absent. After that, the typed
 * getters and setters are thin casts around ReadDwordSetting and WriteDwordSetting, which look up
 * the value's name and rules in kDwordSettings. Texts go either through the kTextSettings table
 * or, under a name the caller chooses, through SetSetting and GetSetting, which turn secret names
 * away.
 */
#include "services/settings/qv_settings.h"

#include <stdexcept>

#include "engine/export_settings.h"
#include "platform/log.h"

namespace quintaro {

namespace {

// The enumerator's number is the array index, so DwordSettingId and kDwordSettings must list the
// settings in the same order. A row inserted in only one of them would shift every later setting
// onto another's name and range.
const DwordSetting& Row(DwordSettingId id) { return kDwordSettings[static_cast<size_t>(id)]; }

std::string ProgramKey(const QString& program) {
  return "Software\\Tarvolt\\" + program.toStdString();
}

}  // namespace

bool IsSecretSettingName(std::string_view name) {
  // Names are matched with SameRegistryName rather than ==, so the check follows the registry's
  // notion of equal names and not plain byte equality.
  for (std::string_view secret : kSecretSettingNames)
    if (SameRegistryName(secret, name)) return true;
  return false;
}

int ExportSizeHeight(TExportSize size) {
  switch (size) {
    case TExportSize::esEmail: return 600;
    case TExportSize::esScreen: return 1200;
    case TExportSize::esHighResolution: return 2400;
    // The full size has no fixed height, so it leaves the switch and gets the keep-original value,
    // as would a number outside the enumeration.
    case TExportSize::esFullSize: break;
  }
  return kKeepOriginalSizeHeight;
}

TQVSettings::TQVSettings(const QString& program) : key_(ProgramKey(program)) {
  // Decided per value, never from the key's existence: the dictionary may have created
  // the key earlier in the same start.
  try {
    key_.Update([](RegistryValues& values) {
      // Rows without a firstRun number are skipped and stay absent until something sets them. A
      // value that is present but of the wrong type is not replaced, because only its name is
      // tested. The two defaults can differ: ExportSize starts at 2 on a new key, but reads as its
      // fallback 1 if the value is missing later.
      for (const DwordSetting& setting : kDwordSettings)
        if (setting.firstRun && !values.Contains(setting.name))
          values.Set(setting.name, RegistryValue::Dword(*setting.firstRun));
    });
  } catch (const RegistryError& error) {
    // The error stops here, so the object is still constructed and its getters remain usable.
    LogLine(std::string("Settings keep their defaults: ") + error.what());
  }
}

std::uint32_t TQVSettings::ReadDwordSetting(DwordSettingId id) const {
  const DwordSetting& setting = Row(id);
  const auto value = key_.Read(setting.name);
  if (!value || value->type != RegistryValueType::Dword) return setting.fallback;
  // Booleans must be handled before the range test: their members count is 0 and no number is
  // below 0, so each one would otherwise read as its fallback. A stored 7 comes back as 1.
  if (setting.members == kBoolean) return value->dword != 0 ? 1 : 0;
  // With ExportSize (4 members, fallback 1), a stored 3 is returned as it is, while a stored 4
  // gives 1.
  return value->dword < setting.members ? value->dword : setting.fallback;
}

void TQVSettings::WriteDwordSetting(DwordSettingId id, std::uint32_t value) {
  // The number is stored without a range check; the limits are applied on reading. A number
  // outside the row's range is therefore kept in the key but read back as the fallback.
  key_.WriteDword(Row(id).name, value);
}

QString TQVSettings::ReadTextSetting(TextSettingId id) const {
  const TextSetting& setting = kTextSettings[static_cast<size_t>(id)];
  const auto value = key_.Read(setting.name);
  // An empty text counts as missing here, so writing an empty path brings the fallback back.
  if (!value || value->type != RegistryValueType::String || value->text.empty())
    return QString::fromUtf8(setting.fallback.data(), static_cast<qsizetype>(setting.fallback.size()));
  return QString::fromStdString(value->text);
}

void TQVSettings::WriteTextSetting(TextSettingId id, const QString& value) {
  key_.WriteString(kTextSettings[static_cast<size_t>(id)].name, value.toStdString());
}

void TQVSettings::SaveLastFileOpened(const QString& fileName) {
  SetSetting(QStringLiteral("LastFileOpened"), fileName);
}
QString TQVSettings::LastFileOpened() const { return GetSetting(QStringLiteral("LastFileOpened")); }

void TQVSettings::SetSecondMonitorMode(TSecondMonitorMode monitorMode) {
  WriteDwordSetting(DwordSettingId::SecondMonitorMode, static_cast<std::uint32_t>(monitorMode));
}
TSecondMonitorMode TQVSettings::SecondMonitorMode() const {
  // The cast yields a declared enumerator because the row's 4 members match the numbers 0 to 3. A
  // new enumerator needs a higher members count in the table, or it will read back as the
  // fallback. The other enumeration getters depend on their rows in the same way.
  return static_cast<TSecondMonitorMode>(ReadDwordSetting(DwordSettingId::SecondMonitorMode));
}

void TQVSettings::SetHighestPrintResolution(bool useHighest) {
  WriteDwordSetting(DwordSettingId::HighestPrintResolution, useHighest ? 1 : 0);
}
bool TQVSettings::HighestPrintResolution() const {
  return ReadDwordSetting(DwordSettingId::HighestPrintResolution) != 0;
}

void TQVSettings::SetNoEffectsWhileChanging(bool keep) {
  WriteDwordSetting(DwordSettingId::NoEffectsWhileChanging, keep ? 1 : 0);
}
bool TQVSettings::NoEffectsWhileChanging() const {
  return ReadDwordSetting(DwordSettingId::NoEffectsWhileChanging) != 0;
}

void TQVSettings::SetBackupOnFileOverride(bool backup) {
  WriteDwordSetting(DwordSettingId::BackupOnFileOverride, backup ? 1 : 0);
}
bool TQVSettings::BackupOnFileOverride() const {
  return ReadDwordSetting(DwordSettingId::BackupOnFileOverride) != 0;
}

void TQVSettings::SetSecondMonitorCurrentEffectWhenInOneToOneMode(bool currentEffect) {
  WriteDwordSetting(DwordSettingId::SecondMonitorCurrentEffectWhenInOneToOneMode,
                    currentEffect ? 1 : 0);
}
bool TQVSettings::SecondMonitorCurrentEffectWhenInOneToOneMode() const {
  return ReadDwordSetting(DwordSettingId::SecondMonitorCurrentEffectWhenInOneToOneMode) != 0;
}

void TQVSettings::SetTemplateLivePreview(bool livePreview) {
  WriteDwordSetting(DwordSettingId::TemplateLivePreview, livePreview ? 1 : 0);
}
bool TQVSettings::IsTemplateLivePreviewOn() const {
  return ReadDwordSetting(DwordSettingId::TemplateLivePreview) != 0;
}

void TQVSettings::SetExportSize(TExportSize exportSize) {
  WriteDwordSetting(DwordSettingId::ExportSize, static_cast<std::uint32_t>(exportSize));
}
TExportSize TQVSettings::ExportSize() const {
  return static_cast<TExportSize>(ReadDwordSetting(DwordSettingId::ExportSize));
}

void TQVSettings::SetKelvaroOpenContitions(TKelvaroOpenContitions kelvaroOpenContitions) {
  WriteDwordSetting(DwordSettingId::KelvaroOpenContitions,
                    static_cast<std::uint32_t>(kelvaroOpenContitions));
}
TKelvaroOpenContitions TQVSettings::KelvaroOpenContitions() const {
  return static_cast<TKelvaroOpenContitions>(ReadDwordSetting(DwordSettingId::KelvaroOpenContitions));
}

void TQVSettings::SetNewVersionStatus(TNewVersionStatus newVersionStatus) {
  WriteDwordSetting(DwordSettingId::NewVersionStatus, static_cast<std::uint32_t>(newVersionStatus));
}
TNewVersionStatus TQVSettings::GetNewVersionStatus() const {
  return static_cast<TNewVersionStatus>(ReadDwordSetting(DwordSettingId::NewVersionStatus));
}

void TQVSettings::SetRawDevelopmentMethod(TRawDevelopmentMethod rawDevelopmentMethod) {
  WriteDwordSetting(DwordSettingId::RawDevelopmentMethod,
                    static_cast<std::uint32_t>(rawDevelopmentMethod));
}
TRawDevelopmentMethod TQVSettings::RawDevelopmentMethod() const {
  return static_cast<TRawDevelopmentMethod>(ReadDwordSetting(DwordSettingId::RawDevelopmentMethod));
}

void TQVSettings::SetSetting(const QString& name, const QString& value) {
  const std::string valueName = name.toStdString();
  // The check comes before the write, so a refused call leaves the key untouched. The exception's
  // message carries the name but not the value.
  if (IsSecretSettingName(valueName))
    throw std::invalid_argument("The setting \"" + valueName + "\" holds a secret and is never stored as text");
  key_.WriteString(valueName, value.toStdString());
}

QString TQVSettings::GetSetting(const QString& name) const {
  const std::string valueName = name.toStdString();
  if (IsSecretSettingName(valueName)) return {};
  const auto value = key_.Read(valueName);
  // The caller cannot tell a missing value, one of another type and a stored empty text apart,
  // since each gives an empty string.
  if (!value || value->type != RegistryValueType::String) return {};
  return QString::fromStdString(value->text);
}

}  // namespace quintaro
