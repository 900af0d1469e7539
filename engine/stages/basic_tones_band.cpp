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
  if (rows.Empty()) return;
  // The rows of a band lie back to back.
  MapPixelsThroughLuts(w.Row(rows.begin), w.Row(rows.begin), nullptr,
                       static_cast<std::size_t>(w.Width()) * rows.Count(), luts);
}

void TLomoProcessor::ApplyBasicsToBand(const TLomoProcessorParamsV2& params, int quarter) {
  ApplyBasicTonesToBand(params, quarter);
  ApplyBasicColorsToBand(params, quarter);
}

}  // namespace quintaro
