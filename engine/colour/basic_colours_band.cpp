/*
 * Decides once, at construction, which basic colour steps are active, then runs those on a band of
 * rows in place, leaving grey pictures untouched.
 */
#include "engine/colour/basic_colours_band.h"

#include "engine/colour/deep_sky.h"
#include "engine/colour/rose_and_green.h"

namespace quintaro {

BasicColoursBand::BasicColoursBand(const TLomoProcessorParamsV2& params)
    : roseAndGreen_(IsTrue(params.ApplyRoseNGreen)), deepSkyRange_(params.DeepSkyRange) {
  if (params.Vibrance != 0 || params.Saturation != 0)
    vibranceSaturation_.emplace(VibranceSaturationParams{params.Vibrance, params.Saturation});
}

void BasicColoursBand::ApplyToRows(Bitmap& picture, RowRange rows) const {
  if (Identity() || picture.IsGray()) return;
  const int width = picture.Width(), height = picture.Height();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* row = picture.Row(y);
    if (vibranceSaturation_) vibranceSaturation_->Apply(row, width);
    if (roseAndGreen_) RoseAndGreenRow(row, width);
    // The strength comes from the absolute row and the full height, so splitting the picture into
    // bands leaves no seam in the gradient.
    if (deepSkyRange_ != 0) DeepSkyRow(DeepSkyStrength(y, height, deepSkyRange_), row, width);
  }
}

}  // namespace quintaro
