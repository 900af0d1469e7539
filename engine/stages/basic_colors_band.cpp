// The basic colours of one band (second half of the basics stage).
#include "engine/colour/basic_colours_band.h"
#include "engine/lomo_processor.h"
#include "platform/bands.h"

namespace quintaro {

void TLomoProcessor::ApplyBasicColorsToBand(const TLomoProcessorParamsV2& params, int quarter) {
  BasicColoursBand(params).ApplyToRows(imgBaseWithEffects,
                                       StageBandRows(imgBaseWithEffects.Height(), quarter));
}

}  // namespace quintaro
