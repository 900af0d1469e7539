/*
 * Keeps the quick slots in memory and moves them to and from a single file as a whole. LoadPresets
 * overlays what the file holds on the slots the constructor prepared, so it belongs before the
 * first SavePresets, which writes all slots and would replace the stored ones. Both turn
 * exceptions into log lines, and SavePresets also reports the reason to its caller.
 */
#include "services/templates/presets.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/record_file.h"
#include "platform/log.h"
#include "services/files/kept_aside.h"

namespace quintaro {

namespace fs = std::filesystem;

TPresets::TPresets(fs::path programDataFolder, const TLomoProcessorParamsV2& resetRecord)
    : folder_(std::move(programDataFolder)) {
  // The adding slots keep the zeros of the member initialiser; AddNonDefaultSettings takes an
  // all-zero source as adding nothing.
  std::fill_n(slots_.begin(), kReplacingPresetCount, resetRecord);
}

void TPresets::SetSlot(int slot, const TLomoProcessorParamsV2& record) {
  if (slot < 0 || slot >= kPresetSlotCount) throw std::out_of_range("preset slot " + std::to_string(slot));
  slots_[static_cast<std::size_t>(slot)] = record;
}

void TPresets::LoadPresets(fs::path* keptAside) {
  if (keptAside) keptAside->clear();
  try {
    std::error_code ec;
    // With an error_code these checks answer false on failure instead of throwing, so a folder
    // that can't be examined is treated like a missing one.
    if (!fs::is_directory(folder_, ec) || !fs::exists(FileName(), ec)) return;
    const RecordFileContent content = ReadRecordFile(FileName());
    if (content.kind == RecordFileKind::NotARecordFile) {
      std::string failure;
      const std::optional<fs::path> bad = KeepAsideAsBad(FileName(), failure);
      if (!bad) {
        LogLine("LoadPresets: " + FileName().string() + " holds no presets and can't be kept aside: " + failure);
        return;
      }
      LogLine("LoadPresets: " + FileName().string() + " holds no presets; kept as " + bad->filename().string());
      if (keptAside) *keptAside = *bad;
      return;
    }
    // Bounded on both sides: a file of 10 records fills slots 0..9 and leaves the rest, one of 25
    // fills all 20 and drops the last 5.
    const std::size_t count = std::min(content.records.size(), slots_.size());
    std::copy_n(content.records.begin(), count, slots_.begin());
  } catch (const std::exception& error) {
    LogLine(std::string("LoadPresets Exception: ") + error.what());
  }
}

bool TPresets::SavePresets(std::string* failure) const {
  // Returns false in every case, so both failure paths can log, report and leave in one statement.
  auto failed = [&](const std::string& reason) {
    LogLine("SavePresets Exception: " + reason);
    if (failure) *failure = reason;
    return false;
  };
  try {
    // The parent first, then the folder itself, each only when missing.
    std::error_code ec;
    const fs::path parent = folder_.parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directory(parent, ec);
    if (!parent.empty() && !fs::is_directory(parent, ec))
      return failed("Could not make the folder \"" + parent.string() + "\"" +
                    (ec ? ": " + ec.message() : std::string()));
    // This overload throws, so the catch below supplies the reason. It makes one level only, which
    // is why the parent had to exist first.
    if (!fs::exists(folder_, ec)) fs::create_directory(folder_);
    WriteRecordFile(FileName(), slots_);
    return true;
  } catch (const std::exception& error) {
    return failed(error.what());
  }
}

}  // namespace quintaro
