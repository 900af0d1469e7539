#pragma once
// A download on its way to its place: written to a new temporary name (mode 0600) in the
// target's folder, its SHA-256 digest taken on the way, and renamed over the target only
// when the caller accepts it. Dropped unaccepted (a failure, an exception), it is deleted
// and the target is untouched.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <filesystem>
#include <sys/types.h>

namespace quintaro {

class TDownloadFile {
 public:
  // Throws TUpdateError when no file can be made in the target's folder.
  explicit TDownloadFile(std::filesystem::path target);
  ~TDownloadFile();
  TDownloadFile(const TDownloadFile&) = delete;
  TDownloadFile& operator=(const TDownloadFile&) = delete;

  // False when the bytes could not be written.
  bool Append(QByteArrayView bytes);
  // The digest of everything appended.
  QByteArray Sha256() const { return hash_.result(); }
  const std::filesystem::path& temporaryPath() const { return temporary_; }

  // Gives the file `mode`, flushes it to disk and renames it over the target; throws
  // TUpdateError (and deletes it) when that fails.
  void Accept(mode_t mode);

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// True when a new file can be made in `folder` (one is made and removed again).
bool CanWriteInto(const std::filesystem::path& folder);

}  // namespace quintaro
