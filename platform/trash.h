#pragma once
// The desktop's trash (the freedesktop.org trash layout): an item moved there lands in
// $XDG_DATA_HOME/Trash/files under a name of its own, with an info/<name>.trashinfo file
// that records where it came from and when, so a file manager can put it back.

#include <filesystem>
#include <string>

namespace quintaro {

struct TrashResult {
  bool moved = false;
  std::filesystem::path trashedAs;  // the item inside Trash/files when moved
  std::string error;                // why not, when not moved
};

// Moves a file or a folder with its content into the user's trash, silently. The item
// keeps its name unless the trash already holds one of that name ("name.2", "name.3", ...).
// Across file systems the item is copied and then removed. On failure the item stays
// where it was and nothing is left behind in the trash.
TrashResult MoveToTrash(const std::filesystem::path& item);

// The user's trash: DataHome()/Trash.
std::filesystem::path UserTrashFolder();

// A path as the trash info file writes it: absolute, every byte outside the unreserved
// characters and '/' percent-encoded.
std::string TrashInfoPath(const std::filesystem::path& absolute);

}  // namespace quintaro
