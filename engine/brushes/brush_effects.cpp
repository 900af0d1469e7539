/*
 * Makes the lighten and darken multipliers by merging the prepared picture with itself and
 * relating the result to the original, takes such an effect out again through a mask, and scales
 * the soften brush to the picture.
 */
#include "engine/brushes/brush_effects.h"

#include <climits>
#include <string>

#include "engine/layer_merge.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

Bitmap SelfMergeMultiplier(const Bitmap& prepared, bool screen) {
  // The pixels start undefined, so the merge has to write all of them.
  Bitmap merged = Bitmap::Uninitialized(prepared.Width(), prepared.Height(), prepared.Format());
  if (screen)
    MergeSelfScreen(prepared, merged);
  else
    MergeSelfMultiply(prepared, merged);
  Bitmap multiplier;
  PrepairMultiplierBitmap(merged, prepared, multiplier);
  return multiplier;
}

}  // namespace

Bitmap CreateScreenMultiplier(const Bitmap& prepared) { return SelfMergeMultiplier(prepared, true); }

Bitmap CreateDarkenMultiplier(const Bitmap& prepared) { return SelfMergeMultiplier(prepared, false); }

void RemoveMultiplierBrushEffect(Bitmap& working, const Bitmap& multiplier, int strength,
                                 const Bitmap& mask) {
  // Checked before anything is computed, so a refused mask leaves `working` as it was.
  if (!mask.IsGray() || mask.Width() != working.Width() || mask.Height() != working.Height())
    throw ImageError("brush mask of " + std::to_string(mask.Width()) + "x" +
                     std::to_string(mask.Height()) + " for a picture of " +
                     std::to_string(working.Width()) + "x" + std::to_string(working.Height()));
  Bitmap reversed = working;
  ReverseMultiplierImage(reversed, multiplier, strength);
  Bitmap unpainted = mask;
  // Mask 255 becomes 0 and lets the reversed picture through whole; mask 0 becomes 255 and keeps
  // `working`.
  Negative(unpainted);
  // The picture as it is where the mask is not painted, the reversed one where it is.
  MergeLayers(working, reversed, unpainted, 255, reversed);
  working = std::move(reversed);
}

double SoftenBlurRadius(int workingHeight, int fullHeight, bool detailEngine) {
  // Starting with 2.0 keeps the division in floating point: a height of 1025 gives 4.1, not 4.
  return 2.0 * (detailEngine ? fullHeight : workingHeight) / 500.0;
}

int SoftenGrainAmount(int noise, int workingWidth, int fullWidth, bool detailEngine) {
  if (detailEngine || fullWidth <= 0) return noise;
  // Noise 20 at 1500 of 6000 pixels wide gives 5. The cast comes first, so the product cannot
  // overflow an int.
  return RoundToIntClamped(static_cast<double>(workingWidth) * noise / fullWidth, INT_MIN, INT_MAX);
}

}  // namespace quintaro
