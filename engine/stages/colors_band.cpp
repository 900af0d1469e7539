// The colours step of one band (colours stage).
#include "engine/colour/colours_band.h"
#include "engine/lomo_processor.h"
#include "engine/tones/tone_factors.h"
#include "platform/bands.h"

namespace quintaro {

// The tones median is read once into a local and captured by value, so all contrast factors that
// ColoursBand asks for in this band come from the same median.
void TLomoProcessor::ApplyColorsToBand(const TLomoProcessorParamsV2& params, int quarter) {
  const int median = TonesMedian;
  const ColoursBand band(params, [median](int contrast) {
    ToneFactors factors;
    GetContrastFactors(contrast, median, factors);
    return factors;
  });
  band.ApplyToRows(imgBaseWithEffects, StageBandRows(imgBaseWithEffects.Height(), quarter));
}

}  // namespace quintaro
