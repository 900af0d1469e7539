// The basic tones of one band (first half of the basics stage), and the body of a basics
// worker: tones, then basic colours, on the same band.
#include "engine/lomo_processor.h"
#include "platform/bands.h"

namespace quintaro {

void TLomoProcessor::ApplyBasicTonesToBand(const TLomoProcessorParamsV2& params, int quarter) {
  ChannelLuts local;
  const ChannelLuts& luts = BasicTonesLutsFor(params, local);
  Bitmap& w = imgBaseWithEffects;
  const RowRange rows = StageBandRows(w.Height(), quarter);
  for (int y = rows.begin; y < rows.end; ++y)
    MapPixelsThroughLuts(w.Row(y), w.Row(y), static_cast<std::size_t>(w.Width()), luts);
}

void TLomoProcessor::ApplyBasicsToBand(const TLomoProcessorParamsV2& params, int quarter) {
  ApplyBasicTonesToBand(params, quarter);
  ApplyBasicColorsToBand(params, quarter);
}

}  // namespace quintaro
