/*
 * Writes a download to a hidden temporary file beside its target, hashing it chunk by chunk, and
 * moves it into place with a rename. The descriptor and the temporary name record what is still to
 * be cleaned up: Accept clears each once it is dealt with, and the destructor handles what
 * remains.
 */
#include "services/updater/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "services/updater/update_error.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Makes "<folder>/.<name>.XXXXXX"; -1 (errno set) when it cannot.
int MakeTemporary(const fs::path& folder, const std::string& name, fs::path& made) {
  std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
  // mkostemp replaces the six X characters inside the string itself, which is why `pattern` is a
  // writable copy; close-on-exec keeps the descriptor out of programs started later.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) made = pattern;
  return fd;
}

}  // namespace

TDownloadFile::TDownloadFile(fs::path target) : target_(std::move(target)) {
  // A bare file name has no parent, so the current folder is used; sharing the target's folder
  // lets rename work without crossing file systems.
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  fd_ = MakeTemporary(folder, target_.filename().string(), temporary_);
  if (fd_ < 0)
    throw TUpdateError("cannot write into \"" + folder.string() + "\": " + std::strerror(errno));
}

TDownloadFile::~TDownloadFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool TDownloadFile::Append(QByteArrayView bytes) {
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  // write may take part of a chunk: 60 of 100 bytes leaves 40 for the next round.
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= written;
  }
  hash_.addData(bytes);
  return true;
}

void TDownloadFile::Accept(mode_t mode) {
  const bool written = ::fchmod(fd_, mode) == 0 && ::fsync(fd_) == 0;
  // Saved at once, since close may overwrite errno.
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (!written || ::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw TUpdateError("cannot put \"" + target_.string() + "\" in place: " +
                       std::strerror(written ? errno : error));
  // Tells the destructor that there is nothing left to delete.
  temporary_.clear();
}

bool CanWriteInto(const fs::path& folder) {
  fs::path probe;
  const int fd = MakeTemporary(folder, "write-test", probe);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace quintaro
