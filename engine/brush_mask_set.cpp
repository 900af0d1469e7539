// The engine's brush masks: assignment, visibility, blank masks made when first read,
// rescaling.
#include "engine/brush_mask_set.h"

#include <algorithm>

#include "platform/bitmap_ops.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

// `mask` brought to width x height: resampled, or blank when there is nothing to resample.
Bitmap MaskOfSize(const Bitmap& mask, int width, int height, ResampleFilter filter) {
  // Tested first, so a mask that already fits is copied without being filtered.
  if (mask.Width() == width && mask.Height() == height) return mask;
  if (mask.Empty() || width == 0 || height == 0)
    return Bitmap(width, height, PixelFormat::Gray8);
  return Resample(mask, width, height, filter);
}

Bitmap Blank(int width, int height) { return Bitmap(width, height, PixelFormat::Gray8); }

}  // namespace

Bitmap TBrushMaskSet::AtPreparedSize(const Bitmap& mask, bool fastLinear) const {
  const Bitmap& prepared = source_.prepared;
  // With nothing prepared there is no size to aim for, so the mask keeps its own until a later
  // Rescale or GetBitmap.
  if (prepared.Empty()) return mask;
  return MaskOfSize(mask, prepared.Width(), prepared.Height(),
                    fastLinear ? ResampleFilter::FastLinear : ResampleFilter::Linear);
}

void TBrushMaskSet::AssignPart(Brush brush, const Bitmap& part, bool wholeAssigned) {
  Bitmap grey = ToGray(part);
  grey.RemoveAlpha();
  // An all-black part of a painted mask is kept as assigned for Saturation, which acts where its
  // mask is black; for Lighten the same part becomes a blank.
  if (!MaskHasPaint(grey) && !(wholeAssigned && DescriptionOf(brush).actsWhereBlack)) {
    // Blank at any size: nothing to resample or to keep at full size.
    const Bitmap& prepared = source_.prepared;
    if (prepared.Empty())
      AssignBlank(brush, grey.Width(), grey.Height());
    else
      AssignBlank(brush, prepared.Width(), prepared.Height());
    return;
  }
  Slot& slot = At(brush);
  slot.assigned = true;
  slot.changed = true;
  slot.blankPending = false;
  // Must come before the next line, which moves `grey` away.
  slot.mask = AtPreparedSize(grey, DescriptionOf(brush).fastLinearOnAssign);
  slot.fullSizeMask = std::move(grey);
}

void TBrushMaskSet::AssignBlank(Brush brush, int width, int height) {
  Slot& slot = At(brush);
  slot.assigned = false;
  // Set for a blank as well, so that erasing a painted mask is reported by BrushesChanged until
  // MarkApplied.
  slot.changed = true;
  slot.mask = Blank(0, 0);
  slot.blankPending = true;
  slot.blankWidth = width;
  slot.blankHeight = height;
  slot.fullSizeMask = Blank(0, 0);
}

// The reference is to the slot's own bitmap, so a later assignment, Rescale or GetBitmap of the
// same brush can change what it shows.
const Bitmap& TBrushMaskSet::GetBitmap(Brush brush) {
  Slot& slot = At(brush);
  const Bitmap& working = source_.working;
  const int width = working.Width(), height = working.Height();
  const bool follow = DescriptionOf(brush).followsWorkingImage && !working.Empty();
  if (slot.blankPending) {
    // A blank mask resampled stays blank: it is made once, at the size it is read at.
    slot.blankPending = false;
    slot.mask = follow ? Blank(width, height) : Blank(slot.blankWidth, slot.blankHeight);
    return slot.mask;
  }
  if (follow && (slot.mask.Width() != width || slot.mask.Height() != height)) {
    // Resampled, not cleared: the mask is written back to its file from here, and a cleared
    // one would lose what the user painted.
    const Bitmap& from = slot.fullSizeMask.Empty() ? slot.mask : slot.fullSizeMask;
    // The full-size mask is preferred as the source, so repeated size changes do not filter an
    // already filtered mask.
    slot.mask = MaskOfSize(from, width, height, ResampleFilter::Linear);
  }
  return slot.mask;
}

std::filesystem::path TBrushMaskSet::GetFileName(Brush brush) const {
  return BrushMaskFileName(source_.fileName, brush);
}

Bitmap TBrushMaskSet::CreateFullBitmap(Brush brush) const {
  const Slot& slot = At(brush);
  const TPoint full{source_.fullWidth, source_.fullHeight};
  // A pending blank stays pending, as this method changes no slot. It takes the full source size,
  // or the blank's recorded size while the full one is below 1.
  if (slot.blankPending)
    return full.X < 1 || full.Y < 1 ? Blank(slot.blankWidth, slot.blankHeight)
                                     : Blank(full.X, full.Y);
  if (full.X < 1 || full.Y < 1) return slot.mask;
  return MaskOfSize(slot.mask, full.X, full.Y, ResampleFilter::Linear);
}

bool TBrushMaskSet::BrushesChanged() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.changed; });
}

void TBrushMaskSet::Rescale() {
  const Bitmap& prepared = source_.prepared;
  for (const BrushDescription& d : kBrushes) {
    Slot& slot = At(d.brush);
    if (slot.assigned) {
      // Taken from the full-size mask each time: going from 1000 pixels wide to 500 and back to
      // 1000 gives the same mask as before, with no detail lost on the way.
      slot.mask = AtPreparedSize(slot.fullSizeMask, d.fastLinearOnAssign);
    } else {
      // GetBitmap may have made this blank at the old size; it is dropped and put back to pending,
      // to be made when next read. The changed flag is left as it was, since a new size is not a
      // new mask.
      slot.mask = Blank(0, 0);
      slot.blankPending = true;
      slot.blankWidth = prepared.Width();
      slot.blankHeight = prepared.Height();
    }
  }
}

bool TBrushMaskSet::AnyAssigned() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.assigned; });
}

bool TBrushMaskSet::AllShown() const {
  return std::all_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.shown; });
}

BrushTestStates TBrushMaskSet::TestStates() const {
  BrushTestStates states;
  // The slot index is the Brush value, and the values are listed by position, so their order has
  // to match the fields of BrushTestStates.
  for (int i = 0; i < kBrushCount; ++i)
    states[i] = {slots_[i].assigned, slots_[i].changed, slots_[i].shown, slots_[i].priorShown,
                 slots_[i].priorAssigned};
  return states;
}

// Turns the present state into the prior one that the next TestStates reports. Calling it before
// the tests have read the states would hide the changes from them.
void TBrushMaskSet::MarkApplied() {
  for (Slot& slot : slots_) {
    slot.changed = false;
    slot.priorShown = slot.shown;
    slot.priorAssigned = slot.assigned;
  }
}

}  // namespace quintaro
