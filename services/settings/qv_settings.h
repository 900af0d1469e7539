#pragma once
// The user's settings of the editor (and of the RAW front end): typed getters and setters
// over the values of the key "Software\Tarvolt\<program>" (platform/registry.h), plus
// free-form texts for other windows' own values. Nothing is cached, so a value changed by
// one window is seen at once by every other. Thread-safe: the second-monitor worker reads
// settings too.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/registry.h"

namespace quintaro {

enum class TSecondMonitorMode : std::uint32_t {
  smmOff = 0,
  smmShowOryginal = 1,
  smmShowPriorEffect = 2,
  smmShowCurrentEffect = 3,
};
enum class TExportSize : std::uint32_t { esEmail = 0, esScreen = 1, esHighResolution = 2, esFullSize = 3 };
// The height the export dialog starts at for a default export size: 600, 1200 or 2400
// pixels, or its "Max" (the picture's own size) for the full size.
int ExportSizeHeight(TExportSize size);
// The export dialog's own value of the height it last exported at (a text value).
inline constexpr char kExportHeightSetting[] = "Height";
enum class TKelvaroOpenContitions : std::uint32_t { dcAlways = 0, dcNever = 1, dcWhenClipped = 2 };
enum class TNewVersionStatus : std::uint32_t { nvDownloadStarted = 0, nvDownloadFinnished = 1, nvUpdated = 2 };
enum class TRawDevelopmentMethod : std::uint32_t { rdPrefereWIC = 0, rdAlwaysDCRAW = 1 };

// The number settings, each one DWORD value of the same name.
enum class DwordSettingId {
  SecondMonitorMode,
  SecondMonitorCurrentEffectWhenInOneToOneMode,
  HighestPrintResolution,
  NoEffectsWhileChanging,
  BackupOnFileOverride,
  TemplateLivePreview,
  ExportSize,
  KelvaroOpenContitions,
  NewVersionStatus,
  RawDevelopmentMethod,
};

struct DwordSetting {
  std::string_view name;
  // Booleans: any non-zero number is true. Enumerations: 0..members-1; a number outside
  // counts as missing.
  std::uint32_t members;  // 0 for a Boolean
  std::optional<std::uint32_t> firstRun;
  std::uint32_t fallback;  // when missing, of the wrong type or out of range
};

inline constexpr std::uint32_t kBoolean = 0;

// Written at first run, in this order, when the key does not hold them yet.
inline constexpr std::array<DwordSetting, 10> kDwordSettings{{
    {"SecondMonitorMode", 4, 2, 0},
    {"SecondMonitorCurrentEffectWhenInOneToOneMode", kBoolean, 1, 1},
    {"HighestPrintResolution", kBoolean, 0, 0},
    {"NoEffectsWhileChanging", kBoolean, 1, 1},
    {"BackupOnFileOverride", kBoolean, 1, 1},
    {"TemplateLivePreview", kBoolean, 1, 0},
    {"ExportSize", 4, 2, 1},
    {"KelvaroOpenContitions", 3, std::nullopt, 1},
    {"NewVersionStatus", 3, std::nullopt, 2},
    {"RawDevelopmentMethod", 2, std::nullopt, 1},
}};

// The outside programs, each one string value of the same name holding a path. Nothing is
// written at first run; a missing, empty or non-text value reads as the fallback.
enum class TextSettingId { DcrawPath, DcrawOriginalPath, ExifToolPath };

struct TextSetting {
  std::string_view name;
  std::string_view fallback;
};

inline constexpr std::array<TextSetting, 3> kTextSettings{{
    {"DcrawPath", "/usr/bin/dcraw"},
    // The build for the cameras that need the older converter; Debian has one dcraw.
    {"DcrawOriginalPath", "/usr/bin/dcraw"},
    {"ExifToolPath", "/usr/bin/exiftool"},
}};

// Values that hold secrets. They never pass through the free-form texts: the sharing
// dialog keeps its password in the desktop's secret service, never in this file.
inline constexpr std::array<std::string_view, 1> kSecretSettingNames{{"Email2"}};

class TQVSettings {
 public:
  // The key "Software\Tarvolt\<program>"; writes the first-run values it lacks. A key
  // that cannot be written is logged: readers then give their fallbacks.
  explicit TQVSettings(const QString& program = QStringLiteral("Quintaro"));

  void SaveLastFileOpened(const QString& fileName);
  QString LastFileOpened() const;

  void SetSecondMonitorMode(TSecondMonitorMode monitorMode);
  TSecondMonitorMode SecondMonitorMode() const;
  void SetHighestPrintResolution(bool useHighest);
  bool HighestPrintResolution() const;
  void SetNoEffectsWhileChanging(bool keep);
  bool NoEffectsWhileChanging() const;
  void SetBackupOnFileOverride(bool backup);
  bool BackupOnFileOverride() const;
  void SetSecondMonitorCurrentEffectWhenInOneToOneMode(bool currentEffect);
  bool SecondMonitorCurrentEffectWhenInOneToOneMode() const;
  void SetTemplateLivePreview(bool livePreview);
  bool IsTemplateLivePreviewOn() const;
  void SetExportSize(TExportSize exportSize);
  TExportSize ExportSize() const;
  void SetKelvaroOpenContitions(TKelvaroOpenContitions kelvaroOpenContitions);
  TKelvaroOpenContitions KelvaroOpenContitions() const;
  void SetNewVersionStatus(TNewVersionStatus newVersionStatus);
  TNewVersionStatus GetNewVersionStatus() const;
  void SetRawDevelopmentMethod(TRawDevelopmentMethod rawDevelopmentMethod);
  TRawDevelopmentMethod RawDevelopmentMethod() const;

  // A text value; throws std::invalid_argument for a secret's name.
  void SetSetting(const QString& name, const QString& value);
  // The text value `name`; empty when missing, not a text, or a secret's name.
  QString GetSetting(const QString& name) const;

  // Any text setting by its table row (the fallback applied).
  QString ReadTextSetting(TextSettingId id) const;
  // Throws RegistryError naming the value when it cannot be written.
  void WriteTextSetting(TextSettingId id, const QString& value);

  // Any number setting by its table row (the fallback rules applied).
  std::uint32_t ReadDwordSetting(DwordSettingId id) const;
  // Throws RegistryError naming the value when it cannot be written.
  void WriteDwordSetting(DwordSettingId id, std::uint32_t value);

  const RegistryKey& Key() const { return key_; }

 private:
  RegistryKey key_;
};

bool IsSecretSettingName(std::string_view name);

}  // namespace quintaro
