#pragma once
// Where the editor keeps its own files, how the working files of a picture are named,
// which files are camera RAW or OpenEXR, file and picture sizes, copying, starting outside
// programs, metadata through ExifTool and the MD5 digest of a file. Functions only; free
// of shared state, callable from any thread.

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "services/exiftool/exiftool_metadata.h"

namespace quintaro {

// The source of a copy cannot be opened ("Error: Can't open file!", translated).
class TFileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The copy cannot be created or written ("Error: Can't create file!", translated).
class TFileCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder beside each edited picture that holds its working files.
inline constexpr std::string_view kSidecarFolderName = "Quintaro";

// Camera RAW extensions, compared whole and without regard to case.
inline constexpr std::array<std::string_view, 19> kRawExtensions{{
    ".arw", ".srf", ".sr", ".bay", ".crw", ".cr2", ".kdc", ".mrw", ".nef", ".nrw",
    ".orf", ".ptx", ".pef", ".raf", ".raw", ".rw2", ".x3f", ".srw", ".dng",
}};

class TFileOperations {
 public:
  TFileOperations() = delete;

  // The editor's own folders; none is created here.
  // $XDG_DATA_HOME/Tarvolt/Quintaro: presets, log, the sharing pictures.
  static std::filesystem::path GetProgramDataDirectory();
  static std::filesystem::path GetTemp();               // .../Quintaro/temp
  static std::filesystem::path GetTemplatesDirectory();  // .../Quintaro/templates
  // Our own outside programs ("tools" beside the running program).
  static std::filesystem::path GetToolsDirectory();
  // The user's documents and pictures folders; throw std::runtime_error with the
  // translated "Could not find MyDocuments folder location." (or MyPictures) when unknown.
  static std::filesystem::path GetMyDocuments();
  static std::filesystem::path GetMyPictures();

  // The picture itself when its extension is .jpg or .jpeg (any case); else its working
  // JPEG "<folder>/Quintaro/<name with extension>.jpg", creating that sidecar folder.
  static std::filesystem::path JpgFileName(const std::filesystem::path& fileName);
  // The same name when that file exists; nothing is created (looking at a folder's
  // pictures leaves no sidecar folder behind).
  static std::optional<std::filesystem::path> ExistingJpgFileName(const std::filesystem::path& fileName);
  // "<folder>/Quintaro/<stem>_rotated<extension>"; creates nothing.
  static std::filesystem::path RotatedFileName(const std::filesystem::path& fileName);
  // The name without its extension, then "." and `newExtension` (given without a dot); an
  // empty one drops the extension and its dot.
  static std::filesystem::path ReplaceExtension(const std::filesystem::path& fileName,
                                                std::string_view newExtension);
  static bool FileIsRAW(const std::filesystem::path& fileName);
  static bool FileIsEXR(const std::filesystem::path& fileName);

  // True when a new file "chk.tmp" could be created there (and it is removed again); false
  // when one with content (or a folder of that name) exists already. An empty one is a
  // probe left by a killed process and is replaced.
  static bool IsDirectoryWriteable(const std::filesystem::path& folder);

  // The size in bytes (64-bit); -1 when the file is missing or not a regular file.
  static std::int64_t FileSize(const std::filesystem::path& fileName);
  static std::int64_t GetFileSize(const std::filesystem::path& fileName);
  // Width and height: the Exif pixel dimensions when the file has them, else the size in
  // its header. Throws ImageError when neither can be read.
  static PictureSize GetImageSize(const std::filesystem::path& fileName);
  // Degrees from the Exif orientation: 3 gives 180, 6 gives 270, 8 gives 90, else 0.
  static int GetRotationAngleFromExifData(const std::filesystem::path& fileName);

  // Copies every byte to `destName` through a temporary name in its folder, replacing an
  // existing file only when the whole copy has been written. Throws TFileOpenError or
  // TFileCreateError (a short read or write is an error too; the old file then stays).
  static void CopyFile(const std::filesystem::path& fileName, const std::filesystem::path& destName);

  // Starts a program from an argument list. With `wait`, waits (at most `timeOut`) and
  // returns how it ended; without, returns at once (end NotStarted when the start failed,
  // else Exited with code -1 standing for "running") and logs a later failure.
  static ProcessResult Execute(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& startFolder, bool wait,
                               std::optional<std::chrono::milliseconds> timeOut = std::nullopt);

  // Queues the write of rating, keywords and user comment into the picture (see
  // TMetadataWriteQueue); returns at once. Texts are cut to 255 bytes of UTF-8.
  static void SetExifData(const std::filesystem::path& fileName, int rating,
                          const QString& keywords, const QString& userComments);
  // The picture's tags as ExifTool prints them; throws ProcessFailure when ExifTool is
  // missing or fails.
  static TMetadataMap GetExifData(const std::filesystem::path& fileName);

  // The MD5 digest of the file's bytes as 32 upper-case hexadecimal digits; throws
  // TFileOpenError when the file cannot be read.
  static QString MD5(const std::filesystem::path& fileName);
};

}  // namespace quintaro
