#include "services/sidecars/screen_copies.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/bitmap_ops.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"
#include "services/files/file_operations.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/prepared_descriptions.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

int ScaledSide(int side, int to, int from) {
  return std::max(1, static_cast<int>(RoundHalfEven(static_cast<double>(side) * to / from)));
}

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// `picture` at `size`; a picture of that size already is taken as it is (copied: it is screen
// sized then). The screen engines work on colour pictures: a grey file gives a colour copy, as
// the cached JPEG decodes.
Bitmap ResizedInColour(const Bitmap& picture, PictureSize size) {
  if (size.width == picture.Width() && size.height == picture.Height())
    return picture.IsGray() ? ToColor(picture) : picture;
  Bitmap resized = Resample(picture, size.width, size.height, ResampleFilter::FastLinear);
  return resized.IsGray() ? ToColor(resized) : resized;
}

Bitmap Fitted(const Bitmap& picture, TScreenBox box) {
  return ResizedInColour(picture, FitIntoBox(picture.Width(), picture.Height(), box));
}

// The size the working file, turned by `quarter`, fits the box at. Throws when its header
// cannot be read.
PictureSize TurnedFittedSize(const fs::path& workingFile, int quarter, TScreenBox box) {
  PictureSize size = ReadPictureSize(workingFile);
  if (quarter == 90 || quarter == 270) std::swap(size.width, size.height);
  return FitIntoBox(size.width, size.height, box);
}

// The same; nullopt when the header cannot be read.
std::optional<PictureSize> ExpectedScreenSize(const fs::path& workingFile, int quarter, TScreenBox box) {
  try {
    return TurnedFittedSize(workingFile, quarter, box);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The description goes first, so a copy written without one is never taken for current.
void SaveScreenCopy(const fs::path& workingFile, const Bitmap& copy, int orientation) {
  const fs::path description = ScreenCopyDescriptionFileName(workingFile);
  std::error_code ec;
  fs::remove(description, ec);
  SaveBitmapAsJpeg(copy, ScreenCopyFileName(workingFile));
  LogLine("SaveResizedOriginalInfo Enter");
  WriteScreenCopyDescription(description, {true, copy.Width(), copy.Height(), orientation});
}

std::optional<Bitmap> CachedScreenCopy(const fs::path& workingFile, int orientation, int quarter, TScreenBox box) {
  const fs::path image = ScreenCopyFileName(workingFile);
  const TScreenCopyDescription description = ReadScreenCopyDescription(ScreenCopyDescriptionFileName(workingFile));
  if (!description.Valid || !Exists(image) || description.Orientation != orientation) return std::nullopt;
  if (!CopyIsCurrentFor(image, workingFile)) return std::nullopt;
  const std::optional<PictureSize> expected = ExpectedScreenSize(workingFile, quarter, box);
  if (!expected || expected->width != description.Width || expected->height != description.Height)
    return std::nullopt;
  Bitmap decoded;
  try {
    // A copy that does not decode (or decodes to another size) is no cache.
    if (!LoadJpegToBitmap(decoded, image) || decoded.Width() != description.Width ||
        decoded.Height() != description.Height)
      return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return decoded;
}

// The screen-sized prepared copy an earlier load wrote, when it was made from this very
// prepared copy (written after it: a copy made again since is newer than it), for this
// orientation and the size the copy fits the box at now; else nothing.
std::optional<Bitmap> CachedPreparedScreenImage(const fs::path& workingFile, const fs::path& prepared, int orientation,
                                                TScreenBox box) {
  const fs::path image = ScreenPreparedCopyFileName(workingFile);
  const TScreenCopyDescription description =
      ReadScreenCopyDescription(ScreenPreparedDescriptionFileName(workingFile));
  if (!description.Valid || description.Orientation != orientation) return std::nullopt;
  std::error_code ec;
  const fs::file_time_type imageTime = fs::last_write_time(image, ec);
  if (ec) return std::nullopt;
  const fs::file_time_type preparedTime = fs::last_write_time(prepared, ec);
  if (ec || !(imageTime > preparedTime)) return std::nullopt;
  try {
    const PictureSize source = ReadPictureSize(prepared);
    const PictureSize expected = FitIntoBox(source.width, source.height, box);
    if (expected.width != description.Width || expected.height != description.Height) return std::nullopt;
    // A copy that does not decode (or decodes to another size) is no cache.
    Bitmap decoded = LoadImageFile(image);
    if (decoded.Width() != description.Width || decoded.Height() != description.Height) return std::nullopt;
    return decoded.IsGray() ? ToColor(decoded) : decoded;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TScreenBox ScreenBoxOfWindow(int windowWidth, int windowHeight) {
  return {std::max(1, windowWidth - 301), std::max(1, windowHeight - 55)};
}

PictureSize FitIntoBox(int width, int height, TScreenBox box) {
  const int boxWidth = std::max(1, box.Width), boxHeight = std::max(1, box.Height);
  width = std::max(1, width);
  height = std::max(1, height);
  if (width < height) {
    const int fittedWidth = ScaledSide(width, boxHeight, height);
    if (fittedWidth <= boxWidth) return {fittedWidth, boxHeight};
    return {boxWidth, ScaledSide(height, boxWidth, width)};
  }
  const int fittedHeight = ScaledSide(height, boxWidth, width);
  if (fittedHeight <= boxHeight) return {boxWidth, fittedHeight};
  return {ScaledSide(width, boxHeight, height), boxHeight};
}

bool RememberOriginalResized(Bitmap& originalResizedToScreenSize, const fs::path& workingFile,
                             int orientationCorrection, TScreenBox box) {
  LogLine("GetResizedOriginalInfo Enter");
  TPictureLock lock(workingFile);
  const int orientation = TFileOperations::GetRotationAngleFromExifData(workingFile) + orientationCorrection;
  const int quarter = SplitQuarterTurns(orientation).quarter;
  if (std::optional<Bitmap> cached = CachedScreenCopy(workingFile, orientation, quarter, box)) {
    originalResizedToScreenSize = std::move(*cached);
    return true;
  }

  LogLine("trying to create TWicImage");
  LogLine("Load From File on TWicImage");
  LogLine("Creating TImageEnView");
  LogLine("Assigning tWicImage");
  Bitmap picture = LoadImageFile(workingFile);
  // Only once the picture was read: a broken one leaves no sidecar folder beside it.
  MakeSidecarFolder(workingFile);
  LogLine("Rotating if needed");
  if (quarter != 0) picture = QuarterTurn(picture, quarter);
  const PictureSize size = FitIntoBox(picture.Width(), picture.Height(), box);
  LogLine("Resample size: " + std::to_string(picture.Height()) + " " + std::to_string(picture.Width()) + "-> " +
          std::to_string(size.height) + " " + std::to_string(size.width));
  LogLine("Trying to Resize");
  Bitmap resized = Fitted(picture, box);
  if (originalResizedToScreenSize.Empty()) LogLine("Creating OriginalResizedToScreenSize");
  LogLine("Assigning to OriginalResized");
  originalResizedToScreenSize = std::move(resized);
  LogLine("Saving resized original");
  SaveScreenCopy(workingFile, originalResizedToScreenSize, orientation);
  return false;
}

std::optional<Bitmap> CurrentOriginalResized(const fs::path& workingFile, int orientationCorrection, TScreenBox box) {
  TPictureLock lock(workingFile);
  const int orientation = TFileOperations::GetRotationAngleFromExifData(workingFile) + orientationCorrection;
  return CachedScreenCopy(workingFile, orientation, SplitQuarterTurns(orientation).quarter, box);
}

Bitmap QuickOriginalResized(const fs::path& workingFile, int orientationCorrection, TScreenBox box) {
  const int orientation = TFileOperations::GetRotationAngleFromExifData(workingFile) + orientationCorrection;
  const int quarter = SplitQuarterTurns(orientation).quarter;
  const bool across = quarter == 90 || quarter == 270;
  const PictureSize fitted = TurnedFittedSize(workingFile, quarter, box);
  // Decoded no smaller than the fitted copy, on the file's own axes.
  Bitmap picture = across ? LoadImageFileForBox(workingFile, fitted.height, fitted.width)
                          : LoadImageFileForBox(workingFile, fitted.width, fitted.height);
  if (quarter != 0) picture = QuarterTurn(picture, quarter);
  return ResizedInColour(picture, fitted);
}

TPreparedScreenImage PrepairRotatedRedEyeRemovedImage(const fs::path& workingFile, const TEditGeometry& geometry,
                                                      TScreenBox box, bool originalResizedWanted) {
  TPictureLock lock(workingFile);
  TPreparedScreenImage result;
  const int orientation =
      TFileOperations::GetRotationAngleFromExifData(workingFile) + geometry.OrientationCorectionAngle;
  // The working file turned upright is what RememberOriginalResized decodes and turns.
  TUprightPicture upright;
  if (originalResizedWanted)
    upright = [&](const Bitmap& picture) {
      result.originalResized = Fitted(picture, box);
      SaveScreenCopy(workingFile, *result.originalResized, orientation);
    };
  result.copy = EnsurePreparedCopy(workingFile, geometry, upright);
  if (!result.copy.made) {
    if (std::optional<Bitmap> cached = CachedPreparedScreenImage(workingFile, result.copy.file, orientation, box)) {
      result.screenImage = std::move(*cached);
      return result;
    }
  }
  // A copy just made in a lossless format is already in memory as it decodes (fitted where it
  // lies: a conditional over it would copy the whole picture first).
  result.screenImage =
      result.copy.picture ? Fitted(*result.copy.picture, box) : Fitted(LoadImageFile(result.copy.file), box);
  result.copy.picture.reset();
  const fs::path description = ScreenPreparedDescriptionFileName(workingFile);
  std::error_code ec;
  fs::remove(description, ec);
  SavePreparedPicture(result.screenImage, ScreenPreparedCopyFileName(workingFile), {});
  WriteScreenCopyDescription(description, {true, result.screenImage.Width(), result.screenImage.Height(),
                                           orientation});
  return result;
}

}  // namespace quintaro
