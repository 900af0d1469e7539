#pragma once
// Making the working JPEG of a camera RAW or OpenEXR picture. Developments and conversions
// run in private folders of their own; a result is moved in as the working JPEG only when
// it is complete, under the picture's lock, so a reader never sees half a file and the
// working JPEG never holds anything but a whole development.

#include <chrono>
#include <filesystem>
#include <string>

namespace quintaro {

// Our OpenEXR tools (hdr_squish, hdr_convert).
struct TExrTools {
  std::filesystem::path folder;  // empty: the tools folder beside the program
  std::chrono::milliseconds timeOut{10000};  // each tool
};

// The camera model of a RAW file: its Exif model, else the camera dcraw names; empty
// when neither can be read.
std::string RawCameraModel(const std::filesystem::path& rawFile);

// Develops the RAW file into `jpegFile` with the dcraw build its camera needs (see
// dcraw_cameras.h), at half or full size. The JPEG is replaced only once complete; throws
// ProcessFailure or ImageError like TDcrawRunner.
void DevelopRaw(const std::filesystem::path& rawFile, const std::filesystem::path& jpegFile, bool halfSize,
                const std::string& cameraModel);

// Converts the OpenEXR file into `jpegFile`: hdr_squish into a private tmp.exr, then
// hdr_convert -s 1 into a private JPEG, each with absolute paths and the time-out, each
// exit code checked (ProcessFailure naming the tool); the JPEG replaces `jpegFile` only
// when both succeeded.
void ConvertExr(const std::filesystem::path& exrFile, const std::filesystem::path& jpegFile,
                const TExrTools& tools = {});

// The same two, stored as the picture's working JPEG under its lock.
void StoreRawDevelopment(const std::filesystem::path& rawFile, const std::filesystem::path& workingJpeg,
                         bool halfSize, const std::string& cameraModel);
void StoreExrConversion(const std::filesystem::path& exrFile, const std::filesystem::path& workingJpeg,
                        const TExrTools& tools = {});

// Moves a finished file from a private folder over `target` (a rename, or a copy through
// a temporary name when the two lie on different file systems).
void MoveFileIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target);

}  // namespace quintaro
