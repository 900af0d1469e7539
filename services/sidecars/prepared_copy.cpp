#include "services/sidecars/prepared_copy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/geometry/crop.h"
#include "engine/geometry/transform.h"
#include "platform/image_file.h"
#include "platform/quarter_turn.h"
#include "services/files/file_operations.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The prepared copy is the source of every export of the picture.
constexpr int kPreparedJpegQuality = 95;

double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

}  // namespace

bool CopyIsCurrentFor(const fs::path& copy, const fs::path& source) {
  std::error_code ec;
  const fs::file_time_type copyTime = fs::last_write_time(copy, ec);
  if (ec) return false;
  const fs::file_time_type sourceTime = fs::last_write_time(source, ec);
  if (ec) return false;
  // A picture dated ahead of the clock (a camera's wrong time) cannot be judged by its time.
  return copyTime >= sourceTime || sourceTime > fs::file_time_type::clock::now();
}

bool EngineReadsExtension(const fs::path& file) {
  const std::string extension = LowerExtension(file);
  for (const char* readable : {".jpg", ".jpeg", ".png", ".bmp", ".tiff", ".tif"})
    if (extension == readable) return true;
  return false;
}

bool PreparedCopyNeeded(const fs::path& workingFile, int exifAngle, const TEditGeometry& geometry) {
  // The engines keep only the general crop's record, so a crop of the right or bottom edge
  // alone must be in the copy too.
  return geometry.RotationAngle != 0.0 || geometry.OrientationCorectionAngle != 0 || exifAngle != 0 ||
         !EngineReadsExtension(workingFile) || geometry.CropRectangle != kFullPictureCrop ||
         geometry.LensDistortion != 0.0 || geometry.PerspectiveCorrection != 0;
}

bool PreparedCopyNeeded(const fs::path& workingFile, const TEditGeometry& geometry) {
  return PreparedCopyNeeded(workingFile, TFileOperations::GetRotationAngleFromExifData(workingFile), geometry);
}

fs::path CurrentSourceFileName(const fs::path& workingFile, bool preparedCopyNeeded) {
  if (preparedCopyNeeded) return PreparedCopyFileName(workingFile);
  const fs::path sidecarSource = SidecarSourceFileName(workingFile);
  return Exists(sidecarSource) ? sidecarSource : workingFile;
}

double LensCorrectionScale(const Bitmap& picture, double lensCorrection) {
  const double height = picture.Height();
  if (!(height > 0.0)) return 1.0;
  const PixelPoint start = LensCorrectionCropPoint(picture, lensCorrection, 1.0);
  const double scale = (height + 2.0 * start.y) / height;
  if (!(scale > 0.0)) return 1.0;  // a lens term beyond any picture's reach would mirror it
  return std::min(scale, 1.0);
}

Bitmap MakePreparedBitmap(Bitmap picture, const TEditGeometry& geometry, int exifAngle,
                          const TUprightPicture& upright) {
  const int quarter = SplitQuarterTurns(exifAngle + geometry.OrientationCorectionAngle).quarter;
  if (quarter != 0) picture = QuarterTurn(picture, quarter);
  if (upright) upright(picture);

  const double rotation = FiniteOrZero(geometry.RotationAngle);
  const double lens = FiniteOrZero(geometry.LensDistortion) / 2000.0;
  const double perspective = geometry.PerspectiveCorrection / 8.0;
  // The transform resamples by nearest pixel and blackens edge columns: only when needed.
  if (rotation != 0.0 || lens != 0.0 || perspective != 0.0) {
    ThreadedTransform(picture, lens, LensCorrectionScale(picture, lens), rotation, perspective);
  }

  const PercentRect crop = IsPercentCrop(geometry.CropRectangle) ? geometry.CropRectangle : kFullPictureCrop;
  const int width = picture.Width(), height = picture.Height();
  CropBitmap(picture, Rect{PercentCropEdge(width, crop.left), PercentCropEdge(height, crop.top),
                           PercentCropEdge(width, crop.right), PercentCropEdge(height, crop.bottom)});
  return picture;
}

void SavePreparedPicture(const Bitmap& picture, const fs::path& file, const fs::path& metadataSource,
                         bool restartMarkers) {
  SaveOptions options;
  options.jpegQuality = kPreparedJpegQuality;
  options.jpegRestartEveryRow = restartMarkers;
  // A copy of the picture's own pixels, remade at every change of the geometry on the window's
  // thread: written for speed. A 24 MP photograph as PNG at zlib's level 1 takes a third of
  // the densest level's time (0.36 s against 1.1 s on eight processors) for under 1 % more
  // bytes; on a smooth picture the densest level takes longer still.
  options.tiffCompression = TiffCompression::None;
  options.pngCompressionLevel = 1;
  options.copyMetadataFrom = metadataSource;
  if (SaveFormatForFile(file) != ImageFileFormat::Unknown) {
    SaveImageFile(picture, file, options);
    return;
  }
  // A GIF, JPEG 2000 or PNM picture: its copy keeps the name and holds PNG data, which every
  // reader of ours detects by content.
  const fs::path asPng = file.string() + ".png";
  SaveImageFile(picture, asPng, options);
  std::error_code ec;
  fs::rename(asPng, file, ec);
  if (ec) {
    fs::remove(asPng, ec);
    throw ImageError("Cannot write \"" + file.string() + "\"");
  }
}

bool PreparedFileKeepsEveryPixel(const fs::path& file) {
  const ImageFileFormat format = SaveFormatForFile(file);
  return format == ImageFileFormat::Png || format == ImageFileFormat::Tiff || format == ImageFileFormat::Unknown;
}

std::optional<Bitmap> MakePreparedCopyFile(const fs::path& workingFile, const TEditGeometry& geometry,
                                           const fs::path& target, const TUprightPicture& upright) {
  const int exifAngle = TFileOperations::GetRotationAngleFromExifData(workingFile);
  const fs::path sidecarSource = SidecarSourceFileName(workingFile);
  const bool fromSidecar = Exists(sidecarSource);
  const fs::path source = fromSidecar ? sidecarSource : workingFile;
  Bitmap prepared =
      MakePreparedBitmap(LoadImageFile(source), geometry, exifAngle, fromSidecar ? TUprightPicture{} : upright);
  SavePreparedPicture(prepared, target, source, /*restartMarkers=*/true);
  if (!PreparedFileKeepsEveryPixel(target)) return std::nullopt;
  return prepared;
}

TPreparedCopy EnsurePreparedCopy(const fs::path& workingFile, const TEditGeometry& geometry,
                                 const TUprightPicture& upright) {
  TPictureLock lock(workingFile);
  const TPreparedDescription wanted =
      DescribePreparedCopy(geometry, TFileOperations::GetRotationAngleFromExifData(workingFile));
  const fs::path copy = PreparedCopyFileName(workingFile);
  const fs::path description = PreparedDescriptionFileName(workingFile);
  if (Exists(copy) && SameDescription(ReadPreparedDescription(description), wanted) &&
      CopyIsCurrentFor(copy, CurrentSourceFileName(workingFile, false)))
    return {copy, false, {}};

  MakeSidecarFolder(workingFile);
  // Without a description the copy counts as stale, whatever happens below.
  std::error_code ec;
  fs::remove(description, ec);
  std::optional<Bitmap> picture = MakePreparedCopyFile(workingFile, geometry, copy, upright);
  WritePreparedDescription(description, wanted);
  return {copy, true, std::move(picture)};
}

}  // namespace quintaro
