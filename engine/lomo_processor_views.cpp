// The engine's result views, histogram and tones median.
#include "engine/lomo_processor.h"
#include "platform/imageops/adjust.h"

namespace quintaro {

// The reference is to a member that each call refills, so one kept from an earlier call shows the
// newest picture.
const Bitmap& TResultViews::BitmapInBlackAndWhite() {
  blackAndWhite_ = engine_.BitmapBeforeEffects();
  AdjustSaturation(blackAndWhite_, -100);
  return blackAndWhite_;
}

// A later call replaces the picture an earlier one returned, even for another view.
const Bitmap& TResultViews::Marked(MarkedView view) {
  marked_ = MarkedCopy(engine_.BitmapWithEffects(), view);
  return marked_;
}

Histogram TResultViews::GetHistogram() const { return ComputeHistogram(engine_.BitmapWithEffects()); }

std::uint8_t TLomoProcessor::GetTonesMedian() const {
  // -1 stands for no forced median and has to be tested before the masking, since -1 & 0xFF is
  // 255, a valid median.
  if (ForcedTonesMedian != -1) return static_cast<std::uint8_t>(ForcedTonesMedian & 0xFF);
  return TonesMedianOf(ComputeHistogram(BitmapWithEffects()).gray);
}

TLomoProcessor::ToneReference TLomoProcessor::GetToneReference() const {
  return {ForcedTonesMedian != -1 ? (ForcedTonesMedian & 0xFF) : PreparedTonesMedian,
          ForcedExposureMultiplier > 0 ? ForcedExposureMultiplier : ExposureMultiplier};
}

// An empty reference stores -1 and 0, the values GetToneReference takes as not forced.
void TLomoProcessor::ForceToneReference(std::optional<ToneReference> reference) {
  ForcedTonesMedian = reference ? reference->median : -1;
  ForcedExposureMultiplier = reference ? reference->exposureMultiplier : 0;
}

}  // namespace quintaro
