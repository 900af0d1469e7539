#pragma once
// The sharpening multiplier: how a sharpened copy of the prepared image differs from it,
// optionally only along edges, kept as a multiplier image so the sharpness slider only
// reapplies it (at 4 x Sharpness).

#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

struct SharpenSettings {
  int intensity = 32;      // ThreadedSharpen's intensity (32 adds the difference once)
  int neighbourhood = 4;   // ... and its neighbourhood
  friend bool operator==(const SharpenSettings&, const SharpenSettings&) = default;
};

// Detail engine: intensity 32, neighbourhood max(4, Round(radius / 10) + 4); others scale by
// preparedHeight / fullHeight: intensity Round(32 x scale), neighbourhood
// max(4, Round(radius / 10 x scale + 4)). Halves round to even; radius may be any finite
// value (NaN counts as 0).
SharpenSettings SharpenSettingsFor(double radius, int preparedHeight, int fullHeight,
                                   bool detailEngine);

// How much the edges mask is raised for a masking value 0..100: 255 - Round(masking x 2.55),
// so 100 keeps the mask as it is and a small masking lets nearly everything through.
int EdgesMaskLift(int masking);

// The multiplier of `prepared` sharpened with `settings` over `prepared`. With masking > 0
// the sharpened copy is first weighed against `prepared` by `edgesMask` (8-bit grey of the
// prepared size) raised by EdgesMaskLift(masking), so sharpening stays along the edges.
Bitmap CreateSharpenMultiplier(const Bitmap& prepared, SharpenSettings settings,
                               const Bitmap* edgesMask, int masking, T8IEBitmapArray& scratch);

}  // namespace quintaro
