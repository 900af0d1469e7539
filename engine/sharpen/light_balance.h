#pragma once
// The light balance: a local tone balance that lifts dark regions and lowers bright ones by
// overlaying the negative of a wide blur of the picture's grey.

#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// The negative of the grey of `image` blurred by `blurRadius`, as colour (grey in all three
// channels), ready to be overlaid.
Bitmap BuildLightBalanceHelper(const Bitmap& image, double blurRadius, T8IEBitmapArray& scratch);

// Overlays `helper` on `image` at transparency `strength` (0..255).
void ApplyLightBalanceHelper(Bitmap& image, const Bitmap& helper, int strength);

}  // namespace quintaro
