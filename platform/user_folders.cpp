/*
 * Works out per-user folders from environment variables, falling back to places below the home
 * folder, and keeps no state between calls. The fallback is an argument of FromEnvironment, so
 * HomeFolder runs even when the variable decides the result.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace quintaro {

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  // Reached when HOME is unset or empty. The entry belongs to the C library, so its string is
  // copied into the returned path.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::temp_directory_path();
}

// Relative values are invalid by the base-directory rules and must be ignored.
fs::path FromEnvironment(const char* variable, const fs::path& fallback) {
  if (const char* value = std::getenv(variable); value && *value) {
    fs::path path(value);
    if (path.is_absolute()) return path;
  }
  return fallback;
}

}  // namespace

fs::path ConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", HomeFolder() / ".config"); }

fs::path DataHome() { return FromEnvironment("XDG_DATA_HOME", HomeFolder() / ".local" / "share"); }

fs::path CacheHome() { return FromEnvironment("XDG_CACHE_HOME", HomeFolder() / ".cache"); }

fs::path ProgramDataFolder(std::string_view program) {
  return DataHome() / "Tarvolt" / std::string(program);
}

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // When the link can't be read, the working directory stands in for the program's folder.
  if (ec) return fs::current_path();
  return self.parent_path();
}

}  // namespace quintaro
