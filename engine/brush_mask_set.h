#pragma once
// The six brush masks of one engine, indexed by brush. Each brush has a working mask at the
// size of the engine's prepared image, the mask as last assigned (its full-size mask) and its
// flags. A mask nobody painted is not allocated: it reads as a blank (all-zero) mask of the
// size it would have, and is made only when it is read for painting, for a render or for a
// file.

#include <array>
#include <filesystem>

#include "engine/brush_masks.h"
#include "engine/pipeline/change_tests.h"
#include "platform/bitmap.h"

namespace quintaro {

// What the masks read of their engine, kept by reference: its prepared and working
// pictures, its source's full size and the source file's name.
struct TBrushMaskSource {
  const Bitmap& prepared;
  const Bitmap& working;
  const int& fullWidth;
  const int& fullHeight;
  const std::filesystem::path& fileName;
};

class TBrushMaskSet {
 public:
  struct Slot {
    Bitmap mask{0, 0, PixelFormat::Gray8};          // working mask, size of the prepared image
    Bitmap fullSizeMask{0, 0, PixelFormat::Gray8};  // as last assigned; empty for a blank one
    // A blank working mask of this size that is not made yet (mask stays empty meanwhile).
    bool blankPending = false;
    int blankWidth = 0, blankHeight = 0;
    bool assigned = false;
    bool changed = false;
    bool shown = true;
    bool priorShown = true;
    bool priorAssigned = false;  // the caches hold this brush's effect
  };

  explicit TBrushMaskSet(TBrushMaskSource source) : source_(source) {}
  TBrushMaskSet(const TBrushMaskSet&) = delete;
  TBrushMaskSet& operator=(const TBrushMaskSet&) = delete;

  // The brush's mask becomes a grey copy of `mask` (kept at the given size as the full-size
  // mask, resampled to the prepared image for the working mask); the brush counts as assigned
  // when the mask has a pixel that is not black; its changed flag is set.
  void Assign(Brush brush, const Bitmap& mask) { AssignPart(brush, mask, false); }
  // The same for a part of a mask (the 1:1 view's crop of it). A part that is all black still
  // counts as assigned when the whole mask does and the brush acts where its mask is black, so
  // the part renders as that part of the whole picture does.
  void AssignPart(Brush brush, const Bitmap& part, bool wholeAssigned);
  // Shown or hidden; the changed flag is set and the mask stays.
  void TurnOn(Brush brush) { SetShown(brush, true); }
  void TurnOff(Brush brush) { SetShown(brush, false); }
  // The next preparation from a file reads all six masks again.
  void ForceReload(Brush brush) { At(brush).changed = true; }
  // The working mask. The lighten, darken and sharpen masks are first brought to the working
  // image's size. A blank mask is made here the first time it is read.
  const Bitmap& GetBitmap(Brush brush);
  // The mask file of the brush for the engine's source file.
  std::filesystem::path GetFileName(Brush brush) const;
  // A new bitmap: the working mask resampled to the full source size.
  Bitmap CreateFullBitmap(Brush brush) const;
  bool Assigned(Brush brush) const { return At(brush).assigned; }
  bool Changed(Brush brush) const { return At(brush).changed; }
  bool Shown(Brush brush) const { return At(brush).shown; }
  // Any brush changed since the last application.
  bool BrushesChanged() const;
  bool RedEyesRemovalBrushIsAssigned() const { return Assigned(Brush::RedEyesRemoval); }

  // --- the engine's side ---
  // The brush becomes blank (not assigned, changed) at width x height, without allocating.
  void AssignBlank(Brush brush, int width, int height);
  // Every mask brought to the prepared image's size (after a new result size).
  void Rescale();
  Slot& At(Brush brush) { return slots_[static_cast<int>(brush)]; }
  const Slot& At(Brush brush) const { return slots_[static_cast<int>(brush)]; }
  bool AnyAssigned() const;
  bool AllShown() const;
  // What the change tests read of the brushes.
  BrushTestStates TestStates() const;
  // An application made the working image with every mask as it is now.
  void MarkApplied();

 private:
  void SetShown(Brush brush, bool shown) {
    At(brush).shown = shown;
    At(brush).changed = true;
  }
  // `mask` at the prepared image's size (unchanged when no image is prepared).
  Bitmap AtPreparedSize(const Bitmap& mask, bool fastLinear) const;

  TBrushMaskSource source_;
  std::array<Slot, kBrushCount> slots_;
};

}  // namespace quintaro
