#include "engine/sharpen/light_balance.h"

#include "engine/filters/threaded_filters.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"

namespace quintaro {

Bitmap BuildLightBalanceHelper(const Bitmap& image, double blurRadius, T8IEBitmapArray& scratch) {
  // The grey is blurred as one plane: the same values as its three equal channels.
  Bitmap grey = ToGray(image);
  ThreadedBlur(grey, blurRadius, scratch);
  Negative(grey);
  return ToColor(grey);
}

void ApplyLightBalanceHelper(Bitmap& image, const Bitmap& helper, int strength) {
  MergeLayerInto(image, helper, 0, 0, strength, static_cast<int>(BlendMode::Overlay));
}

}  // namespace quintaro
