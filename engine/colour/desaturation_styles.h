#pragma once
// The eleven desaturation styles: every pixel becomes a grey whose value each style takes from
// the colour in its own way (channel mixes, the extremes, a contrast-preserving mix, the
// infrared look that whitens foliage and darkens skies).

#include <cstdint>

#include "engine/params_record.h"

namespace quintaro {

// The grey value of (r, g, b) in a style; dtNone (and any code past the last style) gives no
// grey and returns -1.
int DesaturatedGrey(TDesaturationType type, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Turns `count` pixels (bytes blue, green, red) grey in a style; dtNone leaves them.
void DesaturateRow(TDesaturationType type, std::uint8_t* bgr, int count);

}  // namespace quintaro
