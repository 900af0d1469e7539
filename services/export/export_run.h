#pragma once
// One batch export over an explicit list of pictures: each is rendered with its own saved
// edit state at the export's height and written under its export name into the output
// folder (or the run's date subfolder of it), then handed to the photo service when the
// export has an album. Runs on the caller's thread; TBatchExport runs it on a thread of
// its own.
//
// A picture that fails (unreadable, an output folder that takes no files, a failed save)
// is counted and logged and the run goes on with the next; a stop request is read before
// each picture, so the picture in progress is finished. An export whose album cannot be
// found or made renders nothing and counts every picture as failed.

#include <QDateTime>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/export_settings.h"
#include "services/export/export_names.h"

namespace quintaro {

// Renders one picture into a file (TQuintaroIO in the program): Load, then the height of
// the prepared picture (turned and cropped), then the watermark, then Save.
class TExportRenderer {
 public:
  virtual ~TExportRenderer() = default;
  virtual void Load(const std::filesystem::path& fileName, int size) = 0;
  virtual int PreparedHeight() const = 0;
  virtual void SetWaterMarkSettings(const TExportSettings& settings) = 0;
  virtual void Save(const std::filesystem::path& fileName, int size, int jpegQuality) = 0;
};

// The photo services' side of an export (their albums and uploads); only used when the
// export names an album.
class TPhotoServiceUploads {
 public:
  virtual ~TPhotoServiceUploads() = default;
  // Before the first picture: finds the albums the settings name (and makes a missing one).
  virtual void PrepareAlbums(const TExportSettings& settings) = 0;
  // After each written picture.
  virtual void Upload(const TExportSettings& settings, const std::filesystem::path& file) = 0;
};

// What an export reads from outside; each can be replaced (tests).
struct TExportEnvironment {
  std::function<QDateTime()> Now;       // names the date subfolder
  TMetadataReader ReadMetadata;          // names by date
  std::function<std::unique_ptr<TExportRenderer>()> NewRenderer;
  std::shared_ptr<TPhotoServiceUploads> Uploads;  // none: nothing is uploaded
};

// The local clock, ExifTool and the headless renderer.
TExportEnvironment DefaultExportEnvironment();

// The height a picture is prepared for: the "Max" height never develops a RAW at half size.
int ExportLoadHeight(const TExportSettings& settings);
// The height a picture is written at, from the height of its prepared picture.
int ExportHeight(const TExportSettings& settings, int preparedHeight);

struct TExportRunResult {
  int Written = 0;
  int Failed = 0;
  bool Stopped = false;
  std::vector<std::filesystem::path> Outputs;  // in the order written
};

// Exports `files` in their order. `advanced(n)` runs after the n-th picture, whether it
// was written or failed; pictures left by a stop are not reported.
TExportRunResult RunExport(const std::vector<std::filesystem::path>& files, const TExportSettings& settings,
                           const TExportEnvironment& environment, const std::atomic<bool>& stop,
                           const std::function<void(int done)>& advanced);

}  // namespace quintaro
