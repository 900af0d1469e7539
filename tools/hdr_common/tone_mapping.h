#pragma once
// The tone mapping of our OpenEXR tools.
//
// hdr_squish compresses the dynamic range of a linear picture, keeping it linear:
//   1. NaN and negative values become 0, infinities the largest half float (65504);
//   2. luminance L = 0.2126 R + 0.7152 G + 0.0722 B;
//   3. the picture's key: the log-average luminance Lavg = exp(mean(log(1e-6 + L)));
//   4. Reinhard's global operator: Ls = 0.18 L / Lavg, Ld = Ls / (1 + Ls), so the
//      log-average lands on 0.18 / 1.18 and no luminance reaches 1;
//   5. the brightest pixel's Ld is brought down to at most 0.95 by one common factor
//      (highlights keep a little room below white);
//   6. each pixel's channels are scaled by Ld / L (hue and saturation kept); a pixel whose
//      largest channel would exceed 0.95 is scaled down so that it is 0.95.
//   Alpha is kept. The result is written as half floats.
// hdr_convert makes a display picture of a linear one:
//   1. as step 1 above; with "-s N" every N x N block is averaged into one pixel;
//   2. channels are clipped to 0..1 (a squished picture needs no clipping);
//   3. the sRGB transfer curve, then x 255 rounded half to even; alpha is dropped (EXR
//      colour is premultiplied, so this shows the picture over black).

#include <cstdint>
#include <vector>

#include "tools/hdr_common/linear_image.h"

namespace quintaro::hdr {

inline constexpr float kLargestHalf = 65504.0f;

struct SquishSettings {
  double key = 0.18;      // where the log-average luminance lands before compression
  double ceiling = 0.95;  // no channel ends above this
};

void Sanitise(LinearImage& image);
// Steps 2 to 6 (expects a sanitised picture).
void SquishDynamicRange(LinearImage& image, const SquishSettings& settings = {});
// Averages factor x factor blocks (the blocks at the right and bottom edges average what
// they hold); factor 1 returns a copy.
LinearImage Shrink(const LinearImage& image, int factor);
// Steps 2 and 3 of hdr_convert: RGB bytes, rows top to bottom.
std::vector<std::uint8_t> ToSrgb8(const LinearImage& image);
std::uint8_t LinearToSrgb8(float value);

}  // namespace quintaro::hdr
