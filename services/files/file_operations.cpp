/*
 * Derives the paths of working files and program folders, and wraps probing, copying, process
 * starts and digests. JpgFileName and ExistingJpgFileName build the working JPEG's name through
 * the same helper, so what one names the other finds; only the first touches the disk to make a
 * folder. CopyFile and Execute write the technical reason of a failure to the log, while the
 * exceptions thrown here carry a translated text for the user.
 */
#include "platform/image_file.h"
#include "services/files/file_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/exif.h"
#include "platform/log.h"
#include "platform/user_folders.h"
#include "services/exiftool/metadata_write_queue.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::string Translated(const char* text) {
  return TranslateText(QString::fromUtf8(text)).toStdString();
}

fs::path SidecarFolderOf(const fs::path& fileName) {
  return fileName.parent_path() / kSidecarFolderName;
}



// Qt gives an empty string when it cannot determine the location. That must be caught here, as an
// empty path would turn later file names into ones relative to the current folder.
fs::path UserFolder(QStandardPaths::StandardLocation location, const char* missingMessage) {
  const QString folder = QStandardPaths::writableLocation(location);
  if (folder.isEmpty()) throw std::runtime_error(Translated(missingMessage));
  return fs::path(folder.toStdString());
}

// Closes its descriptor on every way out of a scope, exceptions included. A negative one is
// accepted, so the result of a failed open can be wrapped first and tested through get()
// afterwards.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// write may take fewer bytes than offered: of 65536 it may accept 40000, and the next round offers
// the remaining 25536. An interrupted call is repeated; a result of 0 counts as failure, so the
// loop cannot spin without progress.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

fs::path TFileOperations::GetProgramDataDirectory() { return ProgramDataFolder("Quintaro"); }
fs::path TFileOperations::GetTemp() { return GetProgramDataDirectory() / "temp"; }
fs::path TFileOperations::GetTemplatesDirectory() { return GetProgramDataDirectory() / "templates"; }
fs::path TFileOperations::GetToolsDirectory() { return ExecutableFolder() / "tools"; }

fs::path TFileOperations::GetMyDocuments() {
  return UserFolder(QStandardPaths::DocumentsLocation, "Could not find MyDocuments folder location.");
}

fs::path TFileOperations::GetMyPictures() {
  return UserFolder(QStandardPaths::PicturesLocation, "Could not find MyPictures folder location.");
}

namespace {

// The original extension stays in the name, so a.nef and a.cr2 in one folder get separate working
// files, a.nef.jpg and a.cr2.jpg.
fs::path WorkingJpegInSidecar(const fs::path& fileName) {
  return SidecarFolderOf(fileName) / (fileName.filename().string() + ".jpg");
}

}  // namespace

fs::path TFileOperations::JpgFileName(const fs::path& fileName) {
  if (IsJpegName(fileName)) return fileName;
  // A folder that cannot be made shows up as a clear write error of the working JPEG.
  std::error_code ignored;
  fs::create_directories(SidecarFolderOf(fileName), ignored);
  return WorkingJpegInSidecar(fileName);
}

std::optional<fs::path> TFileOperations::ExistingJpgFileName(const fs::path& fileName) {
  const fs::path jpeg = IsJpegName(fileName) ? fileName : WorkingJpegInSidecar(fileName);
  std::error_code ec;
  // A folder of that name, or an error while looking, counts as no working JPEG.
  if (!fs::is_regular_file(jpeg, ec)) return std::nullopt;
  return jpeg;
}

fs::path TFileOperations::RotatedFileName(const fs::path& fileName) {
  return SidecarFolderOf(fileName) /
         (fileName.stem().string() + "_rotated" + fileName.extension().string());
}

fs::path TFileOperations::ReplaceExtension(const fs::path& fileName, std::string_view newExtension) {
  fs::path result = fileName;
  // Only the last extension goes: a.b.nef with "jpg" becomes a.b.jpg.
  result.replace_extension();
  if (newExtension.empty()) return result;
  return result.string() + "." + std::string(newExtension);
}

bool TFileOperations::FileIsRAW(const fs::path& fileName) {
  const std::string extension = LowerExtension(fileName);
  if (extension.empty()) return false;
  // The list is in lower case with the dots included, and entries are compared whole, so .srw
  // matches its own entry and not .sr.
  for (std::string_view raw : kRawExtensions)
    if (extension == raw) return true;
  return false;
}

bool TFileOperations::FileIsEXR(const fs::path& fileName) { return LowerExtension(fileName) == ".exr"; }

bool TFileOperations::IsDirectoryWriteable(const fs::path& folder) {
  const fs::path probe = folder / "chk.tmp";
  // O_EXCL makes the open fail when the name is taken, even by a link. A descriptor therefore
  // means this call created the file and may remove it below.
  int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    // An empty probe is what a process killed between creating and removing it leaves
    // behind; without this the folder would count as read-only for good. A file with
    // something in it is someone's and stays.
    std::error_code ec;
    // symlink_status keeps a link named chk.tmp from being followed or removed. The second open is
    // exclusive again, so it fails if another process took the name in the meantime.
    if (fs::is_regular_file(fs::symlink_status(probe, ec)) && fs::file_size(probe, ec) == 0 && !ec &&
        ::unlink(probe.c_str()) == 0)
      fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::int64_t TFileOperations::FileSize(const fs::path& fileName) {
  std::error_code ec;
  if (!fs::is_regular_file(fileName, ec)) return -1;
  const std::uintmax_t size = fs::file_size(fileName, ec);
  // On an error file_size returns the largest unsigned value, so `ec` decides and not the number.
  return ec ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t TFileOperations::GetFileSize(const fs::path& fileName) { return FileSize(fileName); }

PictureSize TFileOperations::GetImageSize(const fs::path& fileName) {
  // Both dimensions must be positive; a file with only one of them, or with zeros, falls through
  // to its header.
  if (const std::optional<ExifInfo> exif = ReadExif(fileName); exif && exif->width > 0 && exif->height > 0)
    return {exif->width, exif->height};
  return ReadPictureSize(fileName);
}

int TFileOperations::GetRotationAngleFromExifData(const fs::path& fileName) {
  const std::optional<ExifInfo> exif = ReadExif(fileName);
  // A file without Exif data counts as orientation 0. The mirrored orientations 2, 4, 5 and 7 also
  // end in the default and give no rotation.
  switch (exif ? exif->orientation : 0) {
    case 3: return 180;
    case 6: return 270;
    case 8: return 90;
    default: return 0;
  }
}

void TFileOperations::CopyFile(const fs::path& fileName, const fs::path& destName) {
  // The source is opened before anything is made at the destination, so a missing source leaves no
  // trace there and gets its own exception type.
  FdCloser source(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) {
    LogLine("Copy: cannot open \"" + fileName.string() + "\": " + std::strerror(errno));
    throw TFileOpenError(Translated("Error: Can't open file!"));
  }
  try {
    WriteFileAtomically(destName, [&](const fs::path& temporary) {
      FdCloser target(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      if (target.get() < 0)
        throw std::runtime_error("cannot create \"" + temporary.string() + "\": " + std::strerror(errno));
      char buffer[1 << 16];
      // Copies in pieces of up to 64 KiB until read returns 0 at the end of the file. An empty
      // source ends on the first round and gives an empty copy.
      for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
          throw std::runtime_error("cannot read \"" + fileName.string() + "\": " + std::strerror(errno));
        if (got == 0) break;
        if (!WriteAll(target.get(), buffer, static_cast<std::size_t>(got)))
          throw std::runtime_error("cannot write \"" + temporary.string() + "\": " + std::strerror(errno));
      }
      // Write errors the system has held back surface here, while throwing can still stop the
      // temporary file from taking the destination's place. EINVAL is let through, as it means the
      // target does not support syncing.
      if (::fsync(target.get()) != 0 && errno != EINVAL)
        throw std::runtime_error("cannot write \"" + temporary.string() + "\": " + std::strerror(errno));
    });
  } catch (const std::exception& error) {
    // Failures inside the callback, reading the source included, arrive here and leave as one
    // exception type. The detailed text goes to the log only.
    LogLine("Copy to \"" + destName.string() + "\" failed: " + error.what());
    throw TFileCreateError(Translated("Error: Can't create file!"));
  }
}

ProcessResult TFileOperations::Execute(const fs::path& program, const std::vector<std::string>& arguments,
                                       const fs::path& startFolder, bool wait,
                                       std::optional<std::chrono::milliseconds> timeOut) {
  ProcessOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingFolder = startFolder;
  options.timeout = timeOut;
  const std::string name = program.filename().string();
  if (wait) {
    ProcessResult result = RunChildProcess(std::move(options));
    if (!result.Succeeded()) LogLine(result.Describe(name));
    return result;
  }
  // A value comes back only when the start itself failed. The callback holds its own copy of
  // `name`, since it can run after Execute has returned and its locals are gone.
  if (std::optional<ProcessResult> failed = StartDetachedChildProcess(
          std::move(options), [name](const ProcessResult& result) {
            if (!result.Succeeded()) LogLine(result.Describe(name));
          })) {
    LogLine(failed->Describe(name));
    return *failed;
  }
  // A process that exits by itself has a status from 0 to 255, so -1 cannot be mistaken for one.
  ProcessResult running;
  running.end = ProcessEnd::Exited;
  running.exitCode = -1;
  return running;
}

void TFileOperations::SetExifData(const fs::path& fileName, int rating, const QString& keywords,
                                  const QString& userComments) {
  TMetadataWriteQueue::Instance().Write(fileName, rating, keywords, userComments);
}

TMetadataMap TFileOperations::GetExifData(const fs::path& fileName) {
  return ReadMetadataWithExifTool(fileName);
}

QString TFileOperations::MD5(const fs::path& fileName) {
  QFile file(QString::fromStdString(fileName.string()));
  if (!file.open(QIODevice::ReadOnly)) throw TFileOpenError(Translated("Error: Can't open file!"));
  QCryptographicHash hash(QCryptographicHash::Md5);
  // Reads the file through the hash in pieces, so its size does not matter for memory. Both the
  // result and the file's error state are checked, so a read that breaks off midway throws and
  // does not yield the digest of a part.
  if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
    throw TFileOpenError(Translated("Error: Can't open file!"));
  return QString::fromLatin1(hash.result().toHex().toUpper());
}

}  // namespace quintaro
