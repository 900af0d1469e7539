#pragma once
// The pieces of the local brush effects that need no engine: the lighten and darken
// multipliers, the removal of a multiplier brush's effect, and the soften brush's sizes.
// Every brush effect blends a processed copy of the working image into it through the
// brush's mask with the masked merge (engine/layer_merge.h).

#include "platform/bitmap.h"

namespace quintaro {

// The multiplier of `prepared` screened with itself (lighten) or multiplied with itself
// (darken) over `prepared` (engine/multiplier/): about 2 for very dark pixels and 1 for white
// when lightening; about c / 255 for a grey c when darkening; 127 where `prepared` is black.
Bitmap CreateScreenMultiplier(const Bitmap& prepared);
Bitmap CreateDarkenMultiplier(const Bitmap& prepared);

// Takes a multiplier brush's effect out of `working`: the picture scaled back by the
// multiplier at `strength`, kept where `mask` is painted (share m / 255) and `working` as it
// is elsewhere. `mask` is 8-bit grey of the working size (else ImageError, nothing changed);
// where it is 255 the picture comes back as it was before the effect, up to rounding and
// clipping.
void RemoveMultiplierBrushEffect(Bitmap& working, const Bitmap& multiplier, int strength,
                                 const Bitmap& mask);

// The soften brush's blur: 2 x height / 500 (not rounded); the detail engine uses the full
// height in place of the working image's.
double SoftenBlurRadius(int workingHeight, int fullHeight, bool detailEngine);

// The soften brush's grain amount: `noise` for the detail engine, else
// Round(workingWidth x noise / fullWidth) (halves to even; `noise` without a full width).
int SoftenGrainAmount(int noise, int workingWidth, int fullWidth, bool detailEngine);

}  // namespace quintaro
