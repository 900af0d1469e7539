#pragma once
// A file the program keeps the user's work in (an edit history, the presets) that it cannot
// read is renamed to "<name>.bad" beside it before anything is written in its place, so
// nothing it held is lost and the user can find it.

#include <filesystem>
#include <optional>
#include <string>

namespace quintaro {

// The new name, or nothing (with the reason in `failure`) when `file` is not a plain file or
// cannot be renamed; it is then left where it is. An older "<name>.bad" is replaced.
std::optional<std::filesystem::path> KeepAsideAsBad(const std::filesystem::path& file, std::string& failure);

}  // namespace quintaro
