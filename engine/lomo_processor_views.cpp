// The engine's result views, histogram and tones median.
#include "engine/lomo_processor.h"
#include "platform/imageops/adjust.h"

namespace quintaro {

const Bitmap& TLomoProcessor::BitmapInBlackAndWhite() {
  BlackAndWhitePreview = imgBase;
  AdjustSaturation(BlackAndWhitePreview, -100);
  return BlackAndWhitePreview;
}

const Bitmap& TLomoProcessor::Marked(MarkedView view) {
  MarkedBitmap = MarkedCopy(imgBaseWithEffects, view);
  return MarkedBitmap;
}

Histogram TLomoProcessor::GetHistogram() const { return ComputeHistogram(imgBaseWithEffects); }

std::uint8_t TLomoProcessor::GetTonesMedian() const {
  if (ForcedTonesMedian != -1) return static_cast<std::uint8_t>(ForcedTonesMedian & 0xFF);
  return TonesMedianOf(GetHistogram().gray);
}

}  // namespace quintaro
