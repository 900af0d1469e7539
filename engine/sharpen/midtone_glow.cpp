/*
 * Makes two effects, local contrast and glow, as multiplier images. Each function applies its
 * effect to a copy of the prepared image and then expresses the outcome relative to the untouched
 * original.
 */
#include "engine/sharpen/midtone_glow.h"

#include <cstring>

#include "engine/filters/threaded_filters.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/unsharp_mask.h"

namespace quintaro {

Bitmap CreateMidtoneContrastMultiplier(const Bitmap& prepared, double radius) {
  Bitmap contrasted = prepared;
  UnsharpMask(contrasted, {radius, 0.4, 0.05});
  Bitmap multiplier;
  PrepairMultiplierBitmap(contrasted, prepared, multiplier);
  return multiplier;
}

Bitmap CreateGlowMultiplier(const Bitmap& prepared, double blurRadius, T8IEBitmapArray& scratch) {
  Bitmap glow = prepared;
  ThreadedBlur(glow, blurRadius, scratch);
  {
    // The opacity is a separate grey copy, so the contrast shapes only how strongly the glow acts
    // and leaves the glow's own colours alone.
    Bitmap opacity = ToGray(glow);
    Contrast(opacity, 8);
    glow.EnsureAlpha();
    for (int y = 0; y < glow.Height(); ++y)
      std::memcpy(glow.AlphaRow(y), opacity.Row(y), static_cast<std::size_t>(glow.Width()));
  }
  Bitmap merged = prepared;
  // The layer strength is the full 255, which leaves the weighting to the alpha plane just filled
  // from the opacity.
  MergeLayerInto(merged, glow, 0, 0, 255, static_cast<int>(BlendMode::Screen));
  glow = Bitmap();  // full-size pictures are freed as soon as they are used
  Bitmap multiplier;
  PrepairMultiplierBitmap(merged, prepared, multiplier);
  return multiplier;
}

}  // namespace quintaro
