#include "services/film_roll/film_roll_thumbnails.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/image_file.h"
#include "platform/private_temp_folder.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_operations.h"
#include "services/film_roll/film_roll_model.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Turned upright by the file's Exif orientation, as the editor shows the picture (the
// Exif thumbnail a JPEG may give is stored the way its picture is). `orientationOf` is read
// instead when the file itself says nothing (a RAW's preview: the RAW carries the tag).
Bitmap LoadFitted(const fs::path& file, const fs::path& orientationOf = {}) {
  const Bitmap fitted =
      FitInto(LoadImageFileForBox(file, kThumbnailSize, kThumbnailSize), kThumbnailSize, kThumbnailSize);
  int angle = TFileOperations::GetRotationAngleFromExifData(file);
  if (angle == 0 && !orientationOf.empty()) angle = TFileOperations::GetRotationAngleFromExifData(orientationOf);
  return angle == 0 ? fitted : QuarterTurn(fitted, angle);
}

}  // namespace

Bitmap FitInto(const Bitmap& picture, int width, int height) {
  const std::int64_t w = picture.Width(), h = picture.Height();
  if (w <= width && h <= height) return picture;
  std::int64_t fitWidth = width, fitHeight = height;
  if (w * height >= h * width)
    fitHeight = (h * width + w / 2) / w;
  else
    fitWidth = (w * height + h / 2) / h;
  // Thumbnails are made on the loader's own threads: one each is enough.
  return Resample(picture, static_cast<int>(std::max<std::int64_t>(1, fitWidth)),
                  static_cast<int>(std::max<std::int64_t>(1, fitHeight)), ResampleFilter::Linear, 1);
}

TThumbnailSource TThumbnailMaker::SourceOf(const fs::path& picture) {
  if (TFileOperations::ExistingJpgFileName(picture)) return TThumbnailSource::tsWorkingJpeg;
  if (TFileOperations::FileIsRAW(picture)) return TThumbnailSource::tsEmbeddedPreview;
  return TThumbnailSource::tsPicture;
}

Bitmap TThumbnailMaker::Make(const fs::path& picture) const {
  if (const std::optional<fs::path> working = TFileOperations::ExistingJpgFileName(picture))
    return LoadFitted(*working);
  if (TFileOperations::FileIsRAW(picture) && extractPreview) {
    const PrivateTempFolder folder(tempFolder, "thumbnail");
    const fs::path preview = folder / "preview.jpg";
    if (extractPreview(picture, preview)) {
      // A broken preview is as good as none: the picture file is tried next.
      try {
        return LoadFitted(preview, picture);
      } catch (const ImageError&) {
      }
    }
  }
  return LoadFitted(picture);
}

TThumbnailMaker ProgramThumbnailMaker() {
  return {TFileOperations::GetTemp(), [](const fs::path& raw, const fs::path& jpeg) {
            return TDcrawRunner::ExtractJPG(raw, jpeg);
          }};
}

}  // namespace quintaro
