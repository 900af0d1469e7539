#pragma once
// What the settings dialog shows and writes, without its widgets: the language, how RAW
// files open, "No effects while params changing", the default export size, and the values
// of the controls that are never shown (second monitor, printing, backups) but still
// travel with the dialog.
//
// Load (each time the dialog is shown) takes the values from the settings and the
// dictionary; the second-monitor choice is not loaded and keeps what it had. Ok writes
// them back in a fixed order; closing any other way writes nothing.

#include <optional>
#include <vector>

#include "services/dictionary/dictionary_files.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

class TranslationDictionary;

struct TSettingsChoices {
  // The language in the box; none when the stored language is not in the dictionary.
  std::optional<int> languageId;
  TKelvaroOpenContitions kelvaro = TKelvaroOpenContitions::dcNever;  // "Never" at first
  bool noEffectsWhileChanging = false;
  std::optional<TExportSize> exportSize;
  // The hidden controls. No second-monitor choice is selected until one is.
  std::optional<TSecondMonitorMode> secondMonitor;
  bool secondMonitorCurrentEffect = false;
  bool highestPrintResolution = false;
  bool backupOnFileOverride = false;
  bool operator==(const TSettingsChoices&) const = default;
};

class TSettingsDialogModel {
 public:
  TSettingsDialogModel(TQVSettings& settings, TranslationDictionary& dictionary);

  // The languages of the box, in the dictionary's order (read again by Load).
  const std::vector<LanguageRow>& Languages() const { return languages_; }
  TSettingsChoices& Choices() { return choices_; }
  const TSettingsChoices& Choices() const { return choices_; }

  // Throws RegistryError when one of the Boolean settings without a fallback cannot be read.
  void Load();
  // Writes: the second-monitor mode (only when a choice is selected), the four Booleans,
  // the export size and the RAW choice, then the language (only when one is selected).
  void Ok();

 private:
  TQVSettings& settings_;
  TranslationDictionary& dictionary_;
  std::vector<LanguageRow> languages_;
  TSettingsChoices choices_;
};

}  // namespace quintaro
