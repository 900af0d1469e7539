#pragma once
// The smart (midtone) contrast and the glow multipliers, both made once per prepared image.

#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// The multiplier of `prepared` passed through an unsharp mask of `radius` (amount 0.4,
// threshold 0.05) over `prepared`: local contrast in the midtones.
Bitmap CreateMidtoneContrastMultiplier(const Bitmap& prepared, double radius);

// The multiplier of `prepared` screened with its own blur of `blurRadius` over `prepared`;
// the blur's grey, through a contrast of 8, is the screen's opacity, so bright areas bloom
// and dark ones stay.
Bitmap CreateGlowMultiplier(const Bitmap& prepared, double blurRadius, T8IEBitmapArray& scratch);

}  // namespace quintaro
