// The engine's brush masks read from their files when it prepares a picture.
#include <string>
#include <system_error>

#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/resample.h"

namespace quintaro {

void TLomoProcessor::ReadBrushMaskFiles() {
  for (const BrushDescription& d : kBrushes) ReadBrushMaskFile(d.brush);
  BrushMasksRead = true;
}

void TLomoProcessor::ReadBrushMaskFile(Brush brush) {
  brushes_.At(brush).assigned = false;
  const std::filesystem::path file = brushes_.GetFileName(brush);
  std::error_code missing;
  if (!file.empty() && std::filesystem::exists(file, missing)) {
    try {
      Bitmap mask = ToGray(LoadImageFile(file));
      if (FPartImageVisible) {
        // The detail engine's crop of the mask: the same rectangle, both ends included, as the
        // crop of its picture. Whether the whole is painted is read from the file's mask, before
        // it is brought to full size.
        const bool painted = MaskHasPaint(mask);
        if (nFullImageWidth > 0 && nFullImageHeight > 0 &&
            (mask.Width() != nFullImageWidth || mask.Height() != nFullImageHeight))
          mask = mask.Empty() ? Bitmap(nFullImageWidth, nFullImageHeight, PixelFormat::Gray8)
                              : Resample(mask, nFullImageWidth, nFullImageHeight,
                                         ResampleFilter::Nearest);
        brushes_.AssignPart(brush, Crop(mask, VisibleRect), painted);
        return;
      }
      brushes_.Assign(brush, mask);
      return;
    } catch (const std::exception& e) {
      // An unreadable mask counts as no mask; the picture still loads.
      LogLine("Brush mask " + file.string() + " can't be read: " + e.what());
    }
  }
  // A missing mask is blank; it is made when a brush paints or a render reads it.
  if (imgBase.Empty())
    brushes_.AssignBlank(brush, GetResultImageWidth(), GetResultImageHeight());
  else
    brushes_.AssignBlank(brush, imgBase.Width(), imgBase.Height());
}

}  // namespace quintaro
