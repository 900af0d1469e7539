#pragma once
// The colours step of the engine, as one plan built from a record and applied to row bands:
// temperature and tint, desaturation, colour popup, per-channel contrast, RGB intensity,
// lights and shadows colour, channel removal and the colour boost, in that order on every
// pixel. Steps whose settings are neutral are left out of the plan.

#include <functional>
#include <memory>
#include <optional>

#include "engine/colour/channel_levels.h"
#include "engine/colour/colour_boost.h"
#include "engine/colour/colour_popup.h"
#include "engine/colour/split_toning.h"
#include "engine/colour/temperature_tint.h"
#include "engine/params_record.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

// The contrast factors of a slider value (the S-curve of the basic tones around the picture's
// tones median); only asked for the channels whose contrast is not 0.
using ContrastFactorsOf = std::function<ContrastFactorTable(int value)>;

class ColoursBand {
 public:
  // `params` as validated for rendering.
  ColoursBand(const TLomoProcessorParamsV2& params, const ContrastFactorsOf& contrastFactors);
  ~ColoursBand();
  ColoursBand(const ColoursBand&) = delete;
  ColoursBand& operator=(const ColoursBand&) = delete;

  // True when the plan changes no pixel.
  bool Identity() const;
  // Rows `rows` of a colour picture, in place.
  void ApplyToRows(Bitmap& picture, RowRange rows) const;

 private:
  std::optional<TemperatureAndTintRows> temperature_;
  TDesaturationType desaturation_ = dtNone;
  std::optional<ColourPopupRows> popup_;
  std::optional<ChannelLevelRows> levels_;
  std::unique_ptr<SplitToningRows> splitToning_;
  ChannelRemoval removal_;
  bool boost_ = false;
};

}  // namespace quintaro
