#pragma once
// Merging a watermark into a picture. The caller prepares the mark: a text mark is
// RenderTextBitmap (text.h, white on black), merged with BlendMode::Screen so the black
// leaves the picture as it was; a picture mark is loaded with its alpha plane and resized
// by the caller, merged with BlendMode::Normal so its own alpha weighs in as well.

#include "platform/bitmap.h"
#include "platform/imageops/blend_modes.h"

namespace quintaro {

// Merges `mark` unscaled with its top-left corner at (x, y) of `picture`, with the layer
// merge formula (layers.h): every mark pixel changes the picture with the weight
// transparency / 255 times its alpha / 255. Parts outside the picture are dropped.
void MergeWithAlpha(Bitmap& picture, const Bitmap& mark, int x, int y, int transparency, BlendMode mode);

}  // namespace quintaro
