#pragma once
// How the opening turns a camera RAW or OpenEXR picture into its working JPEG: the quick
// half-size development it waits for, the RAW front end, the OpenEXR tools, and the
// full-size development that follows in the background. Behind an interface so the
// opening can be tested without outside programs; the program uses dcraw and our tools.

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

// One background development, with copies of everything it needs: the opening that
// started it may be followed by others before it ends.
struct TFullSizeJob {
  std::uint64_t generation = 0;  // the opening that asked for it
  std::filesystem::path rawFile;
  std::filesystem::path workingJpeg;
  std::string cameraModel;
  // When the half-size working JPEG was written: a JPEG written since (the front end's)
  // is never replaced.
  std::optional<std::filesystem::file_time_type> workingStamp;
  // The picture needs its prepared copy: the result is that copy, made again from the
  // full-size development, so the engine never gets an unturned, uncropped picture.
  bool preparedCopyNeeded = false;
  TEditGeometry geometry;
};

struct TFullSizeResult {
  std::uint64_t generation = 0;
  Bitmap picture;                // the engine's new full-size source
  std::exception_ptr failure;    // set when the development failed
};

// A share of a picture's pixels above which a half-size development counts as clipped.
inline constexpr double kClippedShare = 0.005;
// The share of pixels with a channel at 255.
double ClippedPixelShare(const Bitmap& picture);

class TRawDevelopment {
 public:
  virtual ~TRawDevelopment() = default;
  // The camera model of a RAW file; empty when it cannot be read.
  virtual std::string CameraModel(const std::filesystem::path& rawFile) = 0;
  // The quick half-size development into the working JPEG, waited for.
  virtual void DevelopHalfSize(const std::filesystem::path& rawFile, const std::filesystem::path& workingJpeg,
                               const std::string& cameraModel) = 0;
  // The RAW front end (its window shows), waited for.
  virtual void RunFrontEnd(const std::filesystem::path& rawFile, const std::filesystem::path& workingJpeg) = 0;
  virtual void ConvertExr(const std::filesystem::path& exrFile, const std::filesystem::path& workingJpeg) = 0;
  // Starts the full-size development; `finish` runs later on the UI thread.
  virtual void StartFullSize(const TFullSizeJob& job, std::function<void(TFullSizeResult)> finish) = 0;
};

// dcraw (the older build for the cameras that need it), the front end "kelvaro", our
// OpenEXR tools, and the thread runner for the background development.
class TDcrawDevelopment : public TRawDevelopment {
 public:
  std::string CameraModel(const std::filesystem::path& rawFile) override;
  void DevelopHalfSize(const std::filesystem::path& rawFile, const std::filesystem::path& workingJpeg,
                       const std::string& cameraModel) override;
  void RunFrontEnd(const std::filesystem::path& rawFile, const std::filesystem::path& workingJpeg) override;
  void ConvertExr(const std::filesystem::path& exrFile, const std::filesystem::path& workingJpeg) override;
  void StartFullSize(const TFullSizeJob& job, std::function<void(TFullSizeResult)> finish) override;
};

// The background development's work, on any thread: the full-size JPEG replaces the
// working JPEG (under the picture's lock, whole, and only while that is still the one the
// job was started for), then the picture the engine renders
// from is read: the prepared copy made again from it when one is needed, else the JPEG.
Bitmap DevelopFullSize(const TFullSizeJob& job);

}  // namespace quintaro
