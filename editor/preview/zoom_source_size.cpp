/*
 * Finds a picture's dimensions by reading its header first and decoding the whole file only when
 * that gives nothing usable. Errors thrown on the way end as an empty result.
 */
#include "editor/preview/zoom_source_size.h"

#include <climits>
#include <exception>
#include <string>

#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "services/files/file_operations.h"

namespace quintaro {

namespace {

std::optional<TViewSize> HeaderSize(const std::filesystem::path& file) {
  try {
    const PictureSize size = TFileOperations::GetImageSize(file);
    if (size.width > 0 && size.height > 0) return TViewSize{size.width, size.height};
  } catch (const std::exception&) {
    // No size in the header: the picture itself is measured below.
  }
  return std::nullopt;
}

int CropShare(int size, double from, double to) {
  if (to <= from) return size;  // no crop
  // The bounds are percentages: 4000 pixels from 10 to 60 give 4000 * 50 / 100 = 2000.
  return RoundToIntClamped(static_cast<double>(size) * (to - from) / 100.0, 0, INT_MAX);
}

}  // namespace

std::optional<TViewSize> GetZoomSourceSize(const std::filesystem::path& file, PercentRect generalCrop) {
  if (file.empty()) return std::nullopt;
  if (std::optional<TViewSize> header = HeaderSize(file)) return header;
  try {
    const Bitmap picture = LoadImageFile(file);
    const TViewSize size{CropShare(picture.Width(), generalCrop.left, generalCrop.right),
                         CropShare(picture.Height(), generalCrop.top, generalCrop.bottom)};
    // A narrow crop can round to nothing (1 percent of 10 pixels is 0.1, so 0), hence a second
    // check after the crop.
    if (!size.Empty()) return size;
    LogLine("The size of " + file.string() + " is empty");
  } catch (const std::exception& error) {
    LogLine(std::string("The size of the picture is unknown: ") + error.what());
  }
  return std::nullopt;
}

}  // namespace quintaro
