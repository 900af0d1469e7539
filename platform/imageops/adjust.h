#pragma once
// Brightness, contrast and saturation of colour and grey bitmaps.
//
// One adjustment with three values, applied in this order to each pixel:
//   brightness b: v1 = v * 2^(b / 100)   multiplicative: black stays black, 100 doubles,
//                                         -100 halves, 3000 turns any non-black value white;
//   contrast c:   v2 = (v1 - 128) * (1 + c / 100) + 128   (-100 flattens to 128);
//                 each channel then ToByteRange(v2);
//   saturation s: with g = GreyOf(R, G, B) of that pixel, each channel becomes
//                 ToByteRange(g + (v2 - g) * (1 + s / 100)); -100 gives g exactly
//                 (grey bitmaps are left as they are by this step).
// All three 0 leave the picture unchanged. Limits (NaN counts as 0): brightness
// -10000..10000, contrast and saturation -100..10000. The alpha plane is left as it is.

#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

struct BrightnessContrastSaturation {
  double brightness = 0.0;
  double contrast = 0.0;
  double saturation = 0.0;  // percent
};

void AdjustBrightnessContrastSaturation(Bitmap& bitmap, const BrightnessContrastSaturation& params);
// The same on rows `rows` only (clipped to the picture), on the calling thread.
void AdjustBrightnessContrastSaturationRows(Bitmap& bitmap, const BrightnessContrastSaturation& params,
                                            RowRange rows);

// Saturation alone, in percent (-100 grey by GreyOf, 0 unchanged, 100 twice as far from grey).
void AdjustSaturation(Bitmap& bitmap, double percent);

// Contrast by a factor around the middle level: v' = ToByteRange((v - 128) * factor + 128).
// Factor 1 is the identity, 0 flattens to 128; limited to 0..1000 (NaN counts as 1).
void Contrast(Bitmap& bitmap, double factor);

}  // namespace quintaro
