#pragma once
// Where the current user's files live (freedesktop base directories) and where the
// running program lies. Read from the environment on every call, so tests can point
// them at temporary folders.

#include <filesystem>
#include <string_view>

namespace quintaro {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path ConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path DataHome();

// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::filesystem::path CacheHome();

// The program data folder of one of our programs: DataHome()/Tarvolt/<program>.
std::filesystem::path ProgramDataFolder(std::string_view program);

// The folder of the running executable; our data folders are laid out beside it.
std::filesystem::path ExecutableFolder();

}  // namespace quintaro
