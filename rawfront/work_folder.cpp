#include "rawfront/work_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "platform/user_folders.h"

namespace quintaro {

namespace fs = std::filesystem;

fs::path WorkFoldersParent() { return CacheHome() / "Tarvolt" / "Kelvaro"; }

namespace {

// Deletes a work folder with its developments; a failure is logged.
void DeleteFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) LogLine("Could not delete the work folder \"" + folder.string() + "\": " + ec.message());
}

constexpr std::string_view kWorkPrefix = "work-";

// An exclusive lock on the folder itself, held while its program runs; -1 when someone
// else holds it or it cannot be opened.
int LockFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Work folders whose program was killed before it could delete them.
void DeleteAbandonedFolders(const fs::path& parent) {
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kWorkPrefix) || !it->is_directory(ec)) continue;
    const int fd = LockFolder(it->path());
    if (fd < 0) continue;  // its program still runs
    DeleteFolder(it->path());
    ::close(fd);
  }
}

}  // namespace

TWorkFolder::TWorkFolder() {
  const fs::path parent = WorkFoldersParent();
  std::error_code ec;
  fs::create_directories(parent, ec);
  DeleteAbandonedFolders(parent);
  std::string pattern = (parent / (std::string(kWorkPrefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Could not create a work folder in \"" + parent.string() + "\": " + std::strerror(errno));
  path_ = pattern;
  lock_ = LockFolder(path_);
}

TWorkFolder::~TWorkFolder() {
  DeleteFolder(path_);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace quintaro
