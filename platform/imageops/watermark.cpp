/*
 * Forwards the mark to the shared layer merge, passing the blend mode as its number.
 */
#include "platform/imageops/watermark.h"

#include "platform/imageops/layers.h"

namespace quintaro {

void MergeWithAlpha(Bitmap& picture, const Bitmap& mark, int x, int y, int transparency, BlendMode mode) {
  MergeLayerInto(picture, mark, x, y, transparency, static_cast<int>(mode));
}

}  // namespace quintaro
