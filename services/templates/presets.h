#pragma once
// The twenty quick slots of whole parameter records: slots 0..9 replace the current
// settings when used, slots 10..19 add theirs to them. They are kept in memory and saved to
// "Presets.zpf" in the program-data folder after every change: the slots as 1080-byte
// records back to back, always all twenty (engine/record_file.h reads older files too).
//
// A presets file that cannot be read or written is logged and changes nothing in memory:
// the program starts with the slots it has, and a failed save leaves the old file whole. A
// file that holds no presets is kept aside under another name before anything is saved.

#include <array>
#include <filesystem>
#include <string>

#include "engine/params_record.h"

namespace quintaro {

inline constexpr int kPresetSlotCount = 20;
inline constexpr int kReplacingPresetCount = 10;  // slots 0..9; 10..19 add
inline constexpr const char* kPresetsFileName = "Presets.zpf";

class TPresets {
 public:
  // `programDataFolder` is <data>/Tarvolt/Quintaro; slots 0..9 start as `resetRecord`,
  // slots 10..19 as all-zero records.
  TPresets(std::filesystem::path programDataFolder, const TLomoProcessorParamsV2& resetRecord);

  const TLomoProcessorParamsV2& Slot(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
  // Throws std::out_of_range for a slot outside 0..19.
  void SetSlot(int slot, const TLomoProcessorParamsV2& record);

  // Reads the file's records in file order into slots 0, 1, ... until twenty are filled or
  // the file ends; the slots after the last record keep theirs. Nothing when the folder or
  // the file is missing. A file whose size fits no record layout is read into no slot and
  // kept as "Presets.zpf.bad", so the next save does not write over what it held; its new
  // name goes to `keptAside` (empty when nothing was kept aside). Never throws.
  void LoadPresets(std::filesystem::path* keptAside = nullptr);
  // Writes the twenty slots anew, making the folder (and its parent) when missing. Never
  // throws; false when nothing was written, with the file and the reason logged and given in
  // `failure` when asked for.
  bool SavePresets(std::string* failure = nullptr) const;

  std::filesystem::path FileName() const { return folder_ / kPresetsFileName; }

 private:
  std::filesystem::path folder_;
  std::array<TLomoProcessorParamsV2, kPresetSlotCount> slots_{};
};

}  // namespace quintaro
