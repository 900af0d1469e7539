/*
 * Gives the codecs one wording for load and save errors, size checks to run before allocation, and
 * file input and output that release their handles on every path. ReadFileBytes holds its file in
 * a Descriptor, so a throw between opening and returning cannot leak it; OutputFile does the same
 * for writers, with Close as the step that reports errors.
 */
#include "platform/codecs/codec_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/image_file.h"

namespace quintaro {

void ThrowLoadError(const std::string& name, const std::string& what) {
  throw ImageError("Cannot load \"" + name + "\": " + what);
}

void ThrowSaveError(const std::filesystem::path& file, const std::string& what) {
  throw ImageError("Cannot save \"" + file.string() + "\": " + what);
}

void CheckLoadSize(std::int64_t width, std::int64_t height, const std::string& name) {
  if (width <= 0 || height <= 0)
    ThrowLoadError(name, "invalid picture size " + std::to_string(width) + "x" +
                             std::to_string(height));
  CheckPictureSize(width, height, "Cannot load \"" + name + "\"");
}

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void CheckPictureFileSize(std::uintmax_t bytes, const std::string& name) {
  if (bytes > kMaxPictureFileBytes)
    ThrowLoadError(name, "the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) +
                             " MB, more than any picture it can load");
}

FileBytes ReadFileBytes(const std::filesystem::path& file) { return ReadFileBytes(file, SIZE_MAX); }

FileBytes ReadFileBytes(const std::filesystem::path& file, std::size_t limit) {
  // Only SIZE_MAX means the whole file, and only then does the file size limit apply; reading the
  // start of a huge file is allowed.
  const bool whole = limit == SIZE_MAX;
  const std::string name = file.string();
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) ThrowLoadError(name, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) ThrowLoadError(name, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) ThrowLoadError(name, "is a folder");
  if (whole && info.st_size > 0) CheckPictureFileSize(static_cast<std::uintmax_t>(info.st_size), name);
  std::size_t wanted = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  if (wanted > limit) wanted = limit;
  FileBytes bytes;
  // An empty file still gets one byte of storage, while bytes.size stays 0.
  bytes.storage = PixelBuffer(wanted > 0 ? wanted : 1);
  while (bytes.size < wanted) {
    const ssize_t got = ::read(fd.Get(), bytes.storage.data() + bytes.size, wanted - bytes.size);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLoadError(name, std::strerror(errno));
    }
    if (got == 0) break;  // the file shrank while we read it
    bytes.size += static_cast<std::size_t>(got);
  }
  return bytes;
}

OutputFile::OutputFile(const std::filesystem::path& path, const std::filesystem::path& target)
    : target_(target) {
  constexpr std::size_t kBufferBytes = std::size_t{256} << 10;
  buffer_ = std::make_unique<char[]>(kBufferBytes);  // first: nothing is left open if it fails
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) ThrowSaveError(target_, std::strerror(errno));
  // setvbuf has to come before the first read or write on the stream.
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
  // The stream closes before buffer_ is freed, as its last flush still reads from it.
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::Close() {
  // The member is cleared first so that the destructor does not close the stream a second time
  // when a throw follows. Call Close once: afterwards there is no stream to work on.
  std::FILE* f = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(f) == 0 && std::ferror(f) == 0;
  // fclose may change errno, so the flush error is kept before it runs.
  const int flushError = errno;
  const bool closed = std::fclose(f) == 0;
  if (!flushed) ThrowSaveError(target_, std::strerror(flushError));
  if (!closed) ThrowSaveError(target_, std::strerror(errno));
}

}  // namespace quintaro
