#pragma once
// Blending three developments of one RAW file into one picture. The development at
// brightness 2B (Low) is the base; the darker one at B (Mid) is multiplied in where the
// base is bright (highlight recovery), the brighter one at 4B (High) is screened in where
// the base is dark (fill light); the masks are the grey of the base (inverted for the fill
// light), blurred when the range is widened. The layers merge with the one merge formula
// (platform/imageops/blend_modes.h), recovery first.

#include "platform/bitmap.h"
#include "platform/imageops/blend_modes.h"

namespace quintaro {

// The controls the blend reads.
struct TBlendControls {
  int recovery = 128;      // transparency of the recovery layer, 1..255
  int filllight = 128;     // transparency of the fill-light layer, 1..255
  bool widenRange = false;
  bool purpleGlowRemove = true;
  friend bool operator==(const TBlendControls&, const TBlendControls&) = default;
};

// The three developments, all the same size.
struct TDevelopments {
  Bitmap Low;   // brightness 2B, the base
  Bitmap Mid;   // brightness B
  Bitmap High;  // brightness 4B
  bool Complete() const;
};

// The blur radius of "Widen range": (3 x the longer side) div 1000.
int WidenRangeRadius(int width, int height);

// One layer over the base: a development, its mask (grey, the base's size), the merge.
struct TBlendLayer {
  const Bitmap* picture = nullptr;
  Bitmap mask;
  int transparency = 255;
  BlendMode mode = BlendMode::Normal;
};

// Layer 1: Mid, masked by the base's grey, multiplied at the "Recovery" transparency.
TBlendLayer AddRecoveryLayer(const TDevelopments& developments, const TBlendControls& controls);
// Layer 2: High, masked by the base's inverted grey (inverted before the blur), screened at
// the "Filllight" transparency.
TBlendLayer AddFillLightLayer(const TDevelopments& developments, const TBlendControls& controls);

// Base, both layers merged in order, then the purple glow removed when asked. Throws
// ImageError when the developments are missing or differ in size.
Bitmap Compose(const TDevelopments& developments, const TBlendControls& controls);

}  // namespace quintaro
