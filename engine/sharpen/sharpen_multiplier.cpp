/*
 * Sharpens a copy of the prepared image and keeps its difference from that image as a multiplier.
 * An edges mask is merged in before the multiplier is taken, so areas it holds back carry little
 * change.
 */
#include "engine/sharpen/sharpen_multiplier.h"

#include <algorithm>
#include <climits>

#include "engine/filters/add_to_channels.h"
#include "engine/filters/threaded_filters.h"
#include "engine/layer_merge.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/numeric.h"

namespace quintaro {

SharpenSettings SharpenSettingsFor(double radius, int preparedHeight, int fullHeight,
                                   bool detailEngine) {
  const double r = ClampFinite(radius, -1e6, 1e6);
  SharpenSettings s;
  // A full height of zero or less takes the unscaled settings too, which keeps it out of the
  // division below.
  if (detailEngine || fullHeight <= 0) {
    s.intensity = 32;
    s.neighbourhood = std::max(4, RoundToIntClamped(r / 10, INT_MIN / 2, INT_MAX / 2) + 4);
    return s;
  }
  const double scale = static_cast<double>(preparedHeight) / fullHeight;
  s.intensity = RoundToIntClamped(32 * scale, 0, INT_MAX);
  // Radius 50 at half height gives 50 / 10 x 0.5 + 4 = 6.5, rounded to the even 6, with intensity
  // 16.
  s.neighbourhood = std::max(4, RoundToIntClamped(r / 10 * scale + 4, INT_MIN, INT_MAX));
  return s;
}

int EdgesMaskLift(int masking) {
  // Masking 40 gives 255 - 102 = 153.
  return std::clamp(255 - RoundToIntClamped(masking * 2.55, INT_MIN / 2, INT_MAX / 2), 0, 255);
}

Bitmap CreateSharpenMultiplier(const Bitmap& prepared, SharpenSettings settings,
                               const Bitmap* edgesMask, int masking, T8IEBitmapArray& scratch) {
  Bitmap top = prepared;
  ThreadedSharpen(top, settings.intensity, settings.neighbourhood, scratch);
  if (masking > 0 && edgesMask != nullptr) {
    // The lift is added to a copy because the caller's mask must stay unraised.
    Bitmap mask = *edgesMask;
    AddToChannels(mask, static_cast<std::uint8_t>(EdgesMaskLift(masking)));
    MergeLayers(top, prepared, mask, 255, top);
  }
  Bitmap multiplier;
  PrepairMultiplierBitmap(top, prepared, multiplier);
  return multiplier;
}

}  // namespace quintaro
