/*
 * Moves the settings dialog's choices between memory and storage. Load fills choices_ from the
 * settings and the dictionary, the dialog changes them through Choices(), and Ok writes them back.
 * Load has to run before Ok: until then the choices hold their built-in defaults, and Ok would
 * store those over the user's values.
 */
#include "services/settings/settings_dialog_model.h"

#include <algorithm>

#include "platform/registry.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

TSettingsDialogModel::TSettingsDialogModel(TQVSettings& settings, TranslationDictionary& dictionary)
    : settings_(settings), dictionary_(dictionary), languages_(dictionary.Languages()) {}

void TSettingsDialogModel::Load() {
  choices_.secondMonitorCurrentEffect = settings_.SecondMonitorCurrentEffectWhenInOneToOneMode();
  choices_.highestPrintResolution = settings_.HighestPrintResolution();
  choices_.noEffectsWhileChanging = settings_.NoEffectsWhileChanging();
  choices_.backupOnFileOverride = settings_.BackupOnFileOverride();
  choices_.exportSize = settings_.ExportSize();
  choices_.kelvaro = settings_.KelvaroOpenContitions();

  languages_ = dictionary_.Languages();
  // The dictionary shows another language when the stored one is gone; the box then
  // shows none rather than pretend that one was chosen.
  const int current = dictionary_.GetLanguageID();
  const RegistryKey key("Software\\Tarvolt\\" + dictionary_.Program().toStdString());
  const std::optional<RegistryValue> stored = key.Read("LanguageID");
  // With a stored 5 and a current language of 1 the box shows none. A missing or non-DWORD value
  // does not count as gone, so the current language is then shown if it is listed.
  const bool storedIsGone = stored && stored->type == RegistryValueType::Dword &&
                            stored->dword != static_cast<std::uint32_t>(current);
  const bool listed = std::any_of(languages_.begin(), languages_.end(),
                                  [&](const LanguageRow& row) { return row.languageId == current; });
  choices_.languageId = listed && !storedIsGone ? std::optional<int>(current) : std::nullopt;
}

void TSettingsDialogModel::Ok() {
  // Each setter writes on its own, so an exception partway keeps the earlier values and skips the
  // later ones.
  if (choices_.secondMonitor) settings_.SetSecondMonitorMode(*choices_.secondMonitor);
  settings_.SetSecondMonitorCurrentEffectWhenInOneToOneMode(choices_.secondMonitorCurrentEffect);
  settings_.SetHighestPrintResolution(choices_.highestPrintResolution);
  settings_.SetNoEffectsWhileChanging(choices_.noEffectsWhileChanging);
  settings_.SetBackupOnFileOverride(choices_.backupOnFileOverride);
  if (choices_.exportSize) {
    // The comparison must precede the write, since afterwards both sides would be equal. Going
    // from esScreen to esHighResolution stores the height text "2400"; pressing OK with the size
    // unchanged leaves the last export height alone.
    const bool changed = *choices_.exportSize != settings_.ExportSize();
    settings_.SetExportSize(*choices_.exportSize);
    // The next export starts at the new default size; a height chosen there is kept again.
    if (changed)
      settings_.SetSetting(QString::fromLatin1(kExportHeightSetting),
                           QString::number(ExportSizeHeight(*choices_.exportSize)));
  }
  settings_.SetKelvaroOpenContitions(choices_.kelvaro);
  // With no language selected, the stored one is left as it was.
  if (choices_.languageId) dictionary_.SetLanguageID(*choices_.languageId);
}

}  // namespace quintaro
