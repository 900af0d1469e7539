#include "rawfront/work_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "platform/trash.h"
#include "platform/user_folders.h"

namespace quintaro {

namespace fs = std::filesystem;

fs::path WorkFoldersParent() { return CacheHome() / "Tarvolt" / "Kelvaro"; }

bool RecycleFolder(const fs::path& folder) {
  const TrashResult result = MoveToTrash(folder);
  if (!result.moved) LogLine(result.error);
  return result.moved;
}

TWorkFolder::TWorkFolder() {
  const fs::path parent = WorkFoldersParent();
  std::error_code ec;
  fs::create_directories(parent, ec);
  std::string pattern = (parent / "work-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Could not create a work folder in \"" + parent.string() + "\": " + std::strerror(errno));
  path_ = pattern;
}

TWorkFolder::~TWorkFolder() { RecycleFolder(path_); }

}  // namespace quintaro
