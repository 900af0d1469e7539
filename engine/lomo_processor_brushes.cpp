// The engine's brush masks: assignment, visibility, reading the mask files, rescaling.
#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

bool AnyNonZero(const Bitmap& grey) {
  const std::uint8_t* p = grey.Data();
  return std::any_of(p, p + grey.SizeBytes(), [](std::uint8_t v) { return v != 0; });
}

// `mask` brought to width x height: resampled, or blank when there is nothing to resample.
Bitmap MaskOfSize(const Bitmap& mask, int width, int height, ResampleFilter filter) {
  if (mask.Width() == width && mask.Height() == height) return mask;
  if (mask.Empty() || width == 0 || height == 0)
    return Bitmap(width, height, PixelFormat::Gray8);
  return Resample(mask, width, height, filter);
}

}  // namespace

Bitmap TLomoProcessor::MaskAtPreparedSize(const Bitmap& mask, bool fastLinear) const {
  if (imgBase.Empty()) return mask;
  return MaskOfSize(mask, imgBase.Width(), imgBase.Height(),
                    fastLinear ? ResampleFilter::FastLinear : ResampleFilter::Linear);
}

void TLomoProcessor::AssignBrush(Brush brush, const Bitmap& mask) {
  Bitmap grey = ToGray(mask);
  grey.RemoveAlpha();
  BrushSlot& slot = Slot(brush);
  slot.assigned = AnyNonZero(grey);
  slot.changed = true;
  if (!slot.assigned && !imgBase.Empty()) {
    AssignBlankBrush(brush, imgBase.Width(), imgBase.Height());
    return;
  }
  slot.mask = MaskAtPreparedSize(grey, DescriptionOf(brush).fastLinearOnAssign);
  slot.fullSizeMask = std::move(grey);
}

void TLomoProcessor::AssignBlankBrush(Brush brush, int width, int height) {
  // A blank mask stays blank at any size: nothing to resample or to keep at full size.
  BrushSlot& slot = Slot(brush);
  slot.assigned = false;
  slot.changed = true;
  if (slot.mask.Width() == width && slot.mask.Height() == height && slot.mask.IsGray() &&
      !slot.mask.HasAlpha())
    slot.mask.ZeroPixels();
  else
    slot.mask = Bitmap(width, height, PixelFormat::Gray8);
  slot.fullSizeMask = Bitmap(0, 0, PixelFormat::Gray8);
}

const Bitmap& TLomoProcessor::GetBrushBitmap(Brush brush) {
  BrushSlot& slot = Slot(brush);
  const int width = imgBaseWithEffects.Width(), height = imgBaseWithEffects.Height();
  if (DescriptionOf(brush).followsWorkingImage && !imgBaseWithEffects.Empty() &&
      (slot.mask.Width() != width || slot.mask.Height() != height)) {
    // Resampled, not cleared: the mask is written back to its file from here, and a cleared
    // one would lose what the user painted.
    const Bitmap& from = slot.fullSizeMask.Empty() ? slot.mask : slot.fullSizeMask;
    slot.mask = MaskOfSize(from, width, height, ResampleFilter::Linear);
  }
  return slot.mask;
}

Bitmap TLomoProcessor::CreateFullBrushBitmap(Brush brush) const {
  const Bitmap& mask = Slot(brush).mask;
  if (nFullImageWidth < 1 || nFullImageHeight < 1) return mask;
  return MaskOfSize(mask, nFullImageWidth, nFullImageHeight, ResampleFilter::Linear);
}

bool TLomoProcessor::BrushesChanged() const {
  return std::any_of(brushes_.begin(), brushes_.end(),
                     [](const BrushSlot& slot) { return slot.changed; });
}

void TLomoProcessor::ReadBrushMaskFiles() {
  for (const BrushDescription& d : kBrushes) ReadBrushMaskFile(d.brush);
  BrushMasksRead = true;
}

void TLomoProcessor::ReadBrushMaskFile(Brush brush) {
  Slot(brush).assigned = false;
  const std::filesystem::path file = GetBrushFileName(brush);
  std::error_code missing;
  if (!file.empty() && std::filesystem::exists(file, missing)) {
    try {
      Bitmap mask = ToGray(LoadImageFile(file));
      if (FPartImageVisible) {
        // The detail engine's crop of the mask: the same rectangle, both ends included, as the
        // crop of its picture.
        if (nFullImageWidth > 0 && nFullImageHeight > 0)
          mask = MaskOfSize(mask, nFullImageWidth, nFullImageHeight, ResampleFilter::Nearest);
        mask = Crop(mask, VisibleRect);
      }
      AssignBrush(brush, mask);
      return;
    } catch (const std::exception& e) {
      // An unreadable mask counts as no mask; the picture still loads.
      LogLine("Brush mask " + file.string() + " can't be read: " + e.what());
    }
  }
  if (imgBase.Empty())
    AssignBlankBrush(brush, GetResultImageWidth(), GetResultImageHeight());
  else
    AssignBlankBrush(brush, imgBase.Width(), imgBase.Height());
}

void TLomoProcessor::RescaleBrushMasks() {
  for (const BrushDescription& d : kBrushes) {
    BrushSlot& slot = Slot(d.brush);
    if (slot.assigned)
      slot.mask = MaskAtPreparedSize(slot.fullSizeMask, d.fastLinearOnAssign);
    else
      slot.mask = Bitmap(imgBase.Width(), imgBase.Height(), PixelFormat::Gray8);
  }
}

}  // namespace quintaro
