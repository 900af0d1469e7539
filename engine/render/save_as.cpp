// Rendering the source picture into a file: at full resolution without the preview caches,
// with the user's watermark and the source's metadata, then back to the preview settings.
#include <exception>
#include <string>
#include <utility>

#include "engine/copy_pixels.h"
#include "engine/lomo_processor.h"
#include "engine/render/user_watermark.h"
#include "engine/stages/general_effects_pictures.h"
#include "platform/buffer_pool.h"
#include "platform/image_file.h"
#include "platform/log.h"

namespace quintaro {

void TLomoProcessor::SaveAs(const std::filesystem::path& fileName,
                            const TLomoProcessorParamsV2& processorParams, int resultImageHeight,
                            int jpegQuality) {
  // Refused before anything is rendered or changed.
  if (SaveFormatForFile(fileName) == ImageFileFormat::Unknown)
    throw ImageError("Cannot save \"" + fileName.string() + "\": no picture format is known for the extension \"" +
                     fileName.extension().string() + "\" (use .jpg, .tif, .png or .bmp)");
  if (sBaseImageFileName.empty())
    throw ImageError("Cannot save \"" + fileName.string() +
                     "\": the engine's picture was not prepared from a file");
  if (resultImageHeight < 1)
    throw ImageError("Cannot save \"" + fileName.string() + "\": the height " +
                     std::to_string(resultImageHeight) + " is not a picture height");

  // The many full-size pictures and bands of one render reuse each other's buffers; when it
  // ends (the preview restored), those left idle go back to the system instead of staying
  // kept for as long as the engines live.
  const PooledPixelBuffers pooled;
  struct GiveIdleBackAtEnd {
    ~GiveIdleBackAtEnd() { PooledPixelBuffers::GiveIdleBack(); }
  } const idleBack;
  const TLomoProcessorParamsV2 params = processorParams;  // may be our own record
  const std::filesystem::path source = sBaseImageFileName;
  const int previewHeight = nResultImageHeight;
  const int previewSimplification = ImageSimplification;
  bool fullSetAside = false;
  SavingMode = true;
  try {
    LomoProcessorParams = params;
    SetImageSimplification(1);
    CacheBitmaps = false;
    SetResultImageHeight(resultImageHeight);
    // The effects pictures are decoded while the source picture is (when it is read now).
    DecodeBesideSource = GeneralEffectsPictures(params);
    try {
      PrepairImage(source);
    } catch (...) {
      DecodeBesideSource.clear();
      throw;
    }
    DecodeBesideSource.clear();
    // At full size the prepared image is the full picture itself (no crop, no
    // simplification): the render keeps one of the two, and the other is copied back after.
    fullSetAside = !FPartImageVisible && ImageSimplification == 1 && !imgBaseFull.HasAlpha() &&
                   imgBase.Width() == imgBaseFull.Width() && imgBase.Height() == imgBaseFull.Height() &&
                   imgBase.Format() == imgBaseFull.Format();
    if (fullSetAside) imgBaseFull = Bitmap();
    LomoProcessorParams = params;
    ApplyEffects(params);
    DrawUserWatermark(imgBaseWithEffects, WaterMarkSettings,
                      WatermarkIEBitmapSet ? &WatermarkIEBitmap : nullptr);
    SaveOptions options;
    options.jpegQuality = jpegQuality;
    options.copyMetadataFrom = source;
    // The engine renders the source's pixels as the file stores them, so the source's
    // orientation still describes them: Orientation 1 only for a source that is upright
    // (a caller that turns a picture hands the engine the turned file, or the turned
    // pixels and says so).
    options.uprightPixels = SourceTurnedUpright;
    options.tiffCompression = TiffCompression::Jpeg;
    options.pngCompressionLevel = 9;
    // Nothing of the preview is kept for a save-only engine, and its rendered picture is let
    // go of as it is written.
    if (SavesOnly) LetGoOfThePicture();
    // The encoder's buffers do not come from the pool: idle ones would only add to the peak.
    PooledPixelBuffers::GiveIdleBack();
    if (SavesOnly)
      SaveImageFile(std::move(imgBaseWithEffects), fileName, options);
    else
      SaveImageFile(imgBaseWithEffects, fileName, options);
  } catch (...) {
    try {
      if (SavesOnly) LetGoOfThePicture();
      if (fullSetAside && !SavesOnly) CopyPixelsInto(imgBaseFull, imgBase);
      RestorePreviewState(previewHeight, previewSimplification);
    } catch (const std::exception& e) {
      LogLine(std::string("After a failed save the preview settings were not restored: ") +
              e.what());
    }
    throw;
  }
  if (fullSetAside && !SavesOnly) CopyPixelsInto(imgBaseFull, imgBase);
  RestorePreviewState(previewHeight, previewSimplification);
}

void TLomoProcessor::LetGoOfThePicture() {
  SettleWorkingImage();
  imgBase = Bitmap();
  imgBaseFull = Bitmap();
  ForceFullReload = true;
}

void TLomoProcessor::RestorePreviewState(int resultImageHeight, int imageSimplification) {
  SavingMode = false;
  CacheBitmaps = true;
  // The export's layer image is not kept, and nothing cached before the export is trusted:
  // the caches are reset to the prepared image and every stage runs again.
  CachedLayerBitmap = Bitmap();
  MarkPreparedImageRebuilt();
  SetImageSimplification(imageSimplification);
  SetResultImageHeight(resultImageHeight);
  ResetStageCaches();
  StartWorkingImage();
}

}  // namespace quintaro
