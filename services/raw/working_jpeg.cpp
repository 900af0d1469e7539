/*
 * Produces the working JPEG of a RAW or OpenEXR picture by running outside tools. RawCameraModel
 * supplies the model, DevelopRaw uses it to choose the dcraw build, and ConvertExr chains the two
 * OpenEXR tools. The Store functions wrap these: they work in a private folder first and take the
 * picture lock only for the final move.
 */
#include "services/raw/working_jpeg.h"

#include <optional>
#include <system_error>

#include "platform/exif.h"
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "platform/process_runner.h"
#include "services/raw/dcraw_cameras.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_operations.h"
#include "services/files/picture_lock.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Strips padding, so "GR  " becomes "GR". The camera list is matched as whole strings, and a
// single blank left over would select the wrong build.
std::string TrimmedModel(std::string model) {
  while (!model.empty() && (model.back() == ' ' || model.back() == '\0')) model.pop_back();
  while (!model.empty() && model.front() == ' ') model.erase(model.begin());
  return model;
}

void RunTool(const fs::path& program, const std::vector<std::string>& arguments, const TExrTools& tools) {
  // The tool runs in its own folder, not the caller's, so file arguments have to be absolute.
  const ProcessResult result =
      TFileOperations::Execute(program, arguments, program.parent_path(), true, tools.timeOut);
  CheckProcessSucceeded(result, program.filename().string());
}

}  // namespace

std::string RawCameraModel(const fs::path& rawFile) {
  if (const std::optional<ExifInfo> exif = ReadExif(rawFile)) {
    std::string model = TrimmedModel(exif->model);
    // An Exif block with a blank model counts as none, and dcraw is asked instead.
    if (!model.empty()) return model;
  }
  try {
    return TrimmedModel(TDcrawRunner::GetExifData(rawFile).Camera.toStdString());
  } catch (const std::exception& error) {
    LogLine(std::string("The camera of a RAW file can't be read: ") + error.what());
    // An empty model matches no listed camera, so DevelopRaw goes on with the current build.
    return {};
  }
}

void DevelopRaw(const fs::path& rawFile, const fs::path& jpegFile, bool halfSize, const std::string& cameraModel) {
  const bool original = CameraNeedsOriginalDcraw(cameraModel);
  if (original)
    halfSize ? TDcrawRunner::RunHalfOriginal(rawFile, jpegFile) : TDcrawRunner::RunOriginal(rawFile, jpegFile);
  else
    halfSize ? TDcrawRunner::RunHalf(rawFile, jpegFile) : TDcrawRunner::Run(rawFile, jpegFile);
}

void ConvertExr(const fs::path& exrFile, const fs::path& jpegFile, const TExrTools& tools) {
  const fs::path folder = tools.folder.empty() ? TFileOperations::GetToolsDirectory() : tools.folder;
  PrivateTempFolder temporary(TFileOperations::GetTemp(), "exr-");
  const std::string squeezed = fs::absolute(temporary / "tmp.exr").string();
  const std::string converted = fs::absolute(temporary / "converted.jpg").string();
  RunTool(folder / "hdr_squish", {"-i", fs::absolute(exrFile).string(), "-o", squeezed}, tools);
  RunTool(folder / "hdr_convert", {"-s", "1", "-i", squeezed, "-o", converted}, tools);
  std::error_code ec;
  // An exit code of 0 is not enough: a missing or empty picture also counts as failure, before the
  // target is touched.
  if (!fs::is_regular_file(converted, ec) || fs::file_size(converted, ec) == 0)
    throw ProcessFailure("hdr_convert wrote no picture", ProcessResult{});
  MoveFileIntoPlace(converted, jpegFile);
}

void StoreRawDevelopment(const fs::path& rawFile, const fs::path& workingJpeg, bool halfSize,
                         const std::string& cameraModel) {
  PrivateTempFolder temporary(TFileOperations::GetTemp(), "raw-");
  const fs::path developed = temporary / "developed.jpg";
  DevelopRaw(rawFile, developed, halfSize, cameraModel);
  // Taken after the development, which can be slow, so the lock is held only for the move.
  TPictureLock lock(workingJpeg);
  MoveFileIntoPlace(developed, workingJpeg);
}

void StoreExrConversion(const fs::path& exrFile, const fs::path& workingJpeg, const TExrTools& tools) {
  PrivateTempFolder temporary(TFileOperations::GetTemp(), "exr-");
  const fs::path converted = temporary / "converted.jpg";
  // The target here is still private, so ConvertExr's own move into it needs no lock.
  ConvertExr(exrFile, converted, tools);
  TPictureLock lock(workingJpeg);
  MoveFileIntoPlace(converted, workingJpeg);
}

void MoveFileIntoPlace(const fs::path& finished, const fs::path& target) {
  std::error_code ec;
  fs::rename(finished, target, ec);
  // Any rename error, not only that of two different file systems, leads to the copy below.
  if (!ec) return;
  TFileOperations::CopyFile(finished, target);
  // A failure to delete the source is ignored, since the target is already in place.
  fs::remove(finished, ec);
}

}  // namespace quintaro
