/*
 * Turns RAW and OpenEXR files into working JPEGs and measures clipping in a bitmap. The half-size,
 * front end and OpenEXR steps run in the calling thread, while the full-size development runs on
 * another one and hands back a picture or a failure, tagged with the generation of its job.
 */
#include "editor/document/raw_development.h"

#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/thread_runner.h"
#include "platform/image_file.h"
#include "platform/private_temp_folder.h"
#include "services/files/file_operations.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "services/raw/working_jpeg.h"

namespace quintaro {

namespace fs = std::filesystem;

// A pixel counts once if one or more of its first three channels is 255; a fourth channel is
// ignored. One such pixel in a 2 by 2 picture gives 0.25.
double ClippedPixelShare(const Bitmap& picture) {
  if (picture.Empty()) return 0.0;
  const int channels = picture.Channels();
  long long clipped = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x, row += channels) {
      bool any = false;
      for (int c = 0; c < channels && c < 3; ++c) any = any || row[c] == 255;
      clipped += any ? 1 : 0;
    }
  }
  return static_cast<double>(clipped) / (static_cast<double>(picture.Width()) * picture.Height());
}

std::string TDcrawDevelopment::CameraModel(const fs::path& rawFile) { return RawCameraModel(rawFile); }

void TDcrawDevelopment::DevelopHalfSize(const fs::path& rawFile, const fs::path& workingJpeg,
                                        const std::string& cameraModel) {
  StoreRawDevelopment(rawFile, workingJpeg, true, cameraModel);
}

void TDcrawDevelopment::RunFrontEnd(const fs::path& rawFile, const fs::path& workingJpeg) {
  TDcrawRunner::RunKelvaro(rawFile, workingJpeg);
}

void TDcrawDevelopment::ConvertExr(const fs::path& exrFile, const fs::path& workingJpeg) {
  StoreExrConversion(exrFile, workingJpeg);
}

void TDcrawDevelopment::StartFullSize(const TFullSizeJob& job, std::function<void(TFullSizeResult)> finish) {
  // Shared by both callbacks, and given its generation before the work starts, so a failed
  // development can still be matched to its opening.
  auto result = std::make_shared<TFullSizeResult>();
  result->generation = job.generation;
  TThreadRuner::Run([job, result] { result->picture = DevelopFullSize(job); },
                    [result, finish = std::move(finish)](std::exception_ptr failure) {
                      result->failure = failure;
                      finish(std::move(*result));
                    });
}

Bitmap DevelopFullSize(const TFullSizeJob& job) {
  {
    // The slow development writes to a temporary folder before the lock is taken, so the working
    // JPEG is locked only for the check and the move.
    PrivateTempFolder temporary(TFileOperations::GetTemp(), "raw-");
    const fs::path developed = temporary / "developed.jpg";
    DevelopRaw(job.rawFile, developed, false, job.cameraModel);
    TPictureLock lock(job.workingJpeg);
    std::error_code ec;
    // The stamp is compared under the lock, so a newer working JPEG is not overwritten. A time
    // that cannot be read comes back as the minimum value, so a missing file normally counts as
    // replaced too.
    if (job.workingStamp && fs::last_write_time(job.workingJpeg, ec) != *job.workingStamp)
      throw std::runtime_error("The working JPEG " + job.workingJpeg.string() + " was replaced meanwhile");
    MoveFileIntoPlace(developed, job.workingJpeg);
  }
  if (!job.preparedCopyNeeded) return LoadImageFile(job.workingJpeg);
  {
    // The copy on disk was made from the half-size picture; without its description it
    // is made again, from the full-size one.
    TPictureLock lock(job.workingJpeg);
    // A description that is already gone is no error here.
    std::error_code ignored;
    fs::remove(PreparedDescriptionFileName(job.workingJpeg), ignored);
  }
  const TPreparedCopy copy = EnsurePreparedCopy(job.workingJpeg, job.geometry);
  return LoadImageFile(copy.file);
}

}  // namespace quintaro
