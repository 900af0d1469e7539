#pragma once
// The editor's own folders under the user's data folder: Tarvolt, Tarvolt/Quintaro (presets,
// log, sharing pictures), its templates and its temporary folder (TFileOperations names
// them).

#include <string_view>

namespace quintaro {

// Creates each missing folder one level at a time: Tarvolt, then Quintaro, templates and
// temp. Throws std::filesystem::filesystem_error when one cannot be made.
void CreateProgramDataFolders();

// Empties the temporary folder (it exists afterwards). Only what lies inside it goes: a
// symbolic link is removed as a link, never followed, and a temporary folder that is itself
// a link is replaced by a real folder. A regular file named `keep` (when not empty) at its
// top stays. Throws when something cannot be removed.
void ClearTempFolder(std::string_view keep = {});

}  // namespace quintaro
