/*
 * Reads and saves a picture's undo records and geometry as a pair, under the picture's lock so
 * that another holder can't change one in between. ReadEditHistory only looks; StoreLoadedHistory
 * puts a history file without usable records aside before SaveHistory replaces it; LoadHistory
 * runs the two in turn. StoreLoadedHistory holds the lock while SaveHistory takes it again, so the
 * lock must let one thread take it twice.
 */
#include "services/sidecars/edit_history.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "engine/record_file.h"
#include "platform/log.h"
#include "services/files/kept_aside.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace fs = std::filesystem;

THistoryRecords ReadHistoryRecords(const fs::path& historyFile) {
  std::error_code ec;
  if (!fs::exists(historyFile, ec)) return {};
  // The size is judged before anything is loaded, so an oversized file costs no memory.
  const std::uintmax_t size = fs::file_size(historyFile, ec);
  if (ec || size > kMaxHistoryFileBytes) return {THistoryFileState::Unreadable, {}};
  if (RecordFileKindOfSize(size) == RecordFileKind::NotARecordFile) return {THistoryFileState::NotRecords, {}};
  try {
    RecordFileContent content = ReadRecordFile(historyFile);
    // The size may have changed between the two looks.
    if (content.kind == RecordFileKind::NotARecordFile) return {THistoryFileState::NotRecords, {}};
    return {THistoryFileState::Records, std::move(content.records)};
  } catch (const std::exception& error) {
    LogLine(std::string("The edit history can't be read: ") + error.what());
    return {THistoryFileState::Unreadable, {}};
  }
}

bool SaveHistory(const fs::path& workingFile, const TEditHistory& history, const TEditGeometry& geometry,
                 std::string* failure) {
  if (workingFile.empty()) return false;
  try {
    TPictureLock lock(workingFile);
    try {
      MakeSidecarFolder(workingFile);
    } catch (const std::exception& error) {
      throw std::runtime_error("\"" + SidecarFolderOf(workingFile).string() + "\": " + error.what());
    }
    // Records after the current position are dropped: position 2 of 5 records writes 3, position 9
    // writes all 5. A negative position is caught before the cast, where -2 would wrap to a huge
    // number and write them all.
    const std::size_t count =
        history.position < 0 ? 0 : std::min(history.records.size(), static_cast<std::size_t>(history.position) + 1);
    WriteRecordFile(HistoryFileName(workingFile),
                    std::span<const TLomoProcessorParamsV2>(history.records.data(), count));
    WriteGeometryFile(GeometryFileName(workingFile), geometry);
    return true;
  } catch (const std::exception& error) {
    LogLine(std::string("SaveHistory Exception: ") + error.what());
    if (failure) *failure = error.what();
    return false;
  } catch (...) {
    // An exception of another type carries no text, so the message can only name the history file.
    LogLine("SaveHistory Exception");
    if (failure) *failure = "Could not write \"" + HistoryFileName(workingFile).string() + "\"";
    return false;
  }
}

TLoadedHistory ReadEditHistory(const fs::path& workingFile) {
  TLoadedHistory loaded;
  if (workingFile.empty()) return loaded;
  TPictureLock lock(workingFile);
  THistoryRecords records = ReadHistoryRecords(HistoryFileName(workingFile));
  loaded.historyFileState = records.state;
  loaded.history.records = std::move(records.records);
  // The newest record becomes the current one; no records give 0 - 1 = -1, the value for an empty
  // history.
  loaded.history.position = static_cast<int>(loaded.history.records.size()) - 1;
  const TGeometryFile geometry = ReadGeometryFile(GeometryFileName(workingFile));
  loaded.geometryFileFound = geometry.found;
  loaded.geometry = geometry.geometry;
  return loaded;
}

bool StoreLoadedHistory(const fs::path& workingFile, const TLoadedHistory& loaded, fs::path* keptAside) {
  // Cleared first, so a return without a kept file leaves it empty.
  if (keptAside) keptAside->clear();
  if (workingFile.empty()) return false;
  // Held from the setting aside to the end of the save, so no other holder finds the picture
  // between the two steps.
  TPictureLock lock(workingFile);
  if (loaded.historyFileState == THistoryFileState::NotRecords ||
      loaded.historyFileState == THistoryFileState::Unreadable) {
    const fs::path history = HistoryFileName(workingFile);
    std::string failure;
    const std::optional<fs::path> bad = KeepAsideAsBad(history, failure);
    if (!bad) {
      // Without the copy the history is not replaced: nothing of the user's is lost.
      LogLine("The edit history " + history.string() + " can't be kept aside: " + failure);
      LogLine("SaveHistory Exception");
      return false;
    }
    LogLine("The edit history " + history.string() + " holds no records; kept as .qvh.bad");
    if (keptAside) *keptAside = *bad;
  }
  return SaveHistory(workingFile, loaded.history, loaded.geometry);
}

TLoadedHistory LoadHistory(const fs::path& workingFile) {
  TLoadedHistory loaded = ReadEditHistory(workingFile);
  try {
    MakeSidecarFolder(workingFile);
  } catch (const std::exception&) {
    return loaded;  // the load fails at the screen copy, which needs the same folder
  }
  // The result is not looked at: the caller gets what was read even when the write back returns
  // false.
  StoreLoadedHistory(workingFile, loaded);
  return loaded;
}

}  // namespace quintaro
