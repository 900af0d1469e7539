#pragma once
// The basic-colours step of the engine, as one plan built from a record and applied to row
// bands: vibrance, saturation, the rose-and-green look and the deep-sky gradient, in that
// order on every pixel.

#include <optional>

#include "engine/colour/vibrance_saturation.h"
#include "engine/params_record.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

class BasicColoursBand {
 public:
  // `params` as validated for rendering.
  explicit BasicColoursBand(const TLomoProcessorParamsV2& params);

  bool Identity() const { return !vibranceSaturation_ && !roseAndGreen_ && deepSkyRange_ == 0; }
  // Rows `rows` of a colour picture, in place; the deep-sky gradient runs over the whole
  // picture's height.
  void ApplyToRows(Bitmap& picture, RowRange rows) const;

 private:
  std::optional<VibranceSaturationRows> vibranceSaturation_;
  bool roseAndGreen_ = false;
  int deepSkyRange_ = 0;
};

}  // namespace quintaro
