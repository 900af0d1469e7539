#pragma once
// A picture's edit history beside it: the undo records up to the current position in
// "<working file>.qvh" (records back to back, engine/record_file.h) and the geometry in
// "<working file>.qvc" (edit_geometry.h), both in the working file's sidecar folder.
// Plain functions over explicit state; the caller keeps the state itself.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/params_record.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

// A history file larger than this is not one of ours (about 62,000 records).
inline constexpr std::uintmax_t kMaxHistoryFileBytes = std::uintmax_t{64} << 20;

struct TEditHistory {
  std::vector<TLomoProcessorParamsV2> records;  // record 0 is the oldest undo entry
  int position = -1;                            // the current entry; -1 without records
};

enum class THistoryFileState {
  Missing,         // no file: a picture never edited
  Records,         // read (old 488-byte records converted); may hold none
  NotRecords,      // its size fits no record layout
  Unreadable,      // it could not be read, or is larger than the limit above
};

struct THistoryRecords {
  THistoryFileState state = THistoryFileState::Missing;
  std::vector<TLomoProcessorParamsV2> records;
};

// The records of a history file; never throws.
THistoryRecords ReadHistoryRecords(const std::filesystem::path& historyFile);

// Writes the history and the geometry of the working file: the records 0 to
// min(position, count - 1) and the eight geometry lines, each file atomically and both
// under the picture's lock, creating the sidecar folder when missing. Never throws: a
// failure logs "SaveHistory Exception: " with the file and the reason, gives them in
// `failure` when asked for, and returns false (the files stay as they were).
// An empty working file (no picture loaded) writes nothing and returns false.
bool SaveHistory(const std::filesystem::path& workingFile, const TEditHistory& history,
                 const TEditGeometry& geometry, std::string* failure = nullptr);

// What a load finds. Without a geometry file the geometry is the neutral one.
struct TLoadedHistory {
  TEditHistory history;
  TEditGeometry geometry;
  bool geometryFileFound = false;
  THistoryFileState historyFileState = THistoryFileState::Missing;
};

// Reads both files and writes nothing (a load that fails later leaves no trace).
TLoadedHistory ReadEditHistory(const std::filesystem::path& workingFile);

// Writes back what a load read, as the editor does once the picture is loaded: a history
// file that held no readable records is first kept as "<name>.qvh.bad", then the history
// (empty for a new picture) and the geometry are saved. Returns SaveHistory's result;
// `keptAside` receives the name the unreadable file now has (empty when none was kept).
bool StoreLoadedHistory(const std::filesystem::path& workingFile, const TLoadedHistory& loaded,
                        std::filesystem::path* keptAside = nullptr);

// ReadEditHistory then, when the sidecar folder exists or can be made, StoreLoadedHistory.
TLoadedHistory LoadHistory(const std::filesystem::path& workingFile);

}  // namespace quintaro
