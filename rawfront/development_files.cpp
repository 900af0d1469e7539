/*
 * Reads dcraw's pictures from the work folder as colour bitmaps without alpha, scaled on request.
 * Every load goes through LoadDevelopment, which logs an ImageError and returns nothing, so
 * callers see a plain failure. A target is replaced only once its new picture is complete.
 */
#include "rawfront/development_files.h"

#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {

namespace fs = std::filesystem;

std::optional<Bitmap> LoadDevelopment(const fs::path& file, std::optional<int> fitHeight) {
  try {
    Bitmap picture = LoadImageFile(file);
    if (picture.IsGray()) picture = ToColor(picture);
    picture.RemoveAlpha();
    // A height of 0 or less means full size, and a picture that already fits is not resampled.
    if (fitHeight && *fitHeight > 0 && *fitHeight != picture.Height()) {
      const int height = *fitHeight;
      // 6000 x 4000 fitted to 1000 rows gives 1500 columns. The double keeps the product from
      // overflowing an int; the limits keep at least one column and at most kMaxPixels in all.
      const int width = RoundToIntClamped(static_cast<double>(picture.Width()) * height / picture.Height(), 1,
                                          static_cast<int>(kMaxPixels / height));
      picture = Resample(picture, width, height, ResampleFilter::FastLinear);
    }
    return picture;
  } catch (const ImageError& error) {
    LogLine(error.what());
    return std::nullopt;
  }
}

namespace {

bool LoadInto(Bitmap& target, const fs::path& file, std::optional<int> fitHeight) {
  std::optional<Bitmap> picture = LoadDevelopment(file, fitHeight);
  if (!picture) return false;
  target = std::move(*picture);
  return true;
}

}  // namespace

bool LoadLow(TDevelopments& developments, const fs::path& workFolder, std::optional<int> fitHeight) {
  return LoadInto(developments.Low, workFolder / kLowFile, fitHeight);
}

bool LoadMid(TDevelopments& developments, const fs::path& workFolder, std::optional<int> fitHeight) {
  return LoadInto(developments.Mid, workFolder / kMidFile, fitHeight);
}

bool LoadHigh(TDevelopments& developments, const fs::path& workFolder, std::optional<int> fitHeight) {
  return LoadInto(developments.High, workFolder / kHighFile, fitHeight);
}

bool LoadDevelopments(TDevelopments& developments, const fs::path& workFolder, std::optional<int> fitHeight) {
  // Collected apart first: if the third file fails, the caller must not be left with a mix of old
  // and new pictures.
  TDevelopments loaded;
  if (!LoadLow(loaded, workFolder, fitHeight) || !LoadMid(loaded, workFolder, fitHeight) ||
      !LoadHigh(loaded, workFolder, fitHeight))
    return false;
  developments = std::move(loaded);
  return true;
}

}  // namespace quintaro
