#pragma once
// Per-channel contrast and RGB intensity, folded into one 256-entry table per channel:
// contrast first (c := ToByteRange(c * factor[c]) with the channel's contrast factors), then
// the intensity (c := ToByteRange(c + v)).

#include <array>
#include <cstdint>
#include <optional>

#include "engine/tones/basic_tones.h"

namespace quintaro {

using ContrastFactorTable = std::array<double, 256>;

// One channel's settings: contrast factors when its contrast is not 0, and its intensity.
struct ChannelLevelParams {
  std::optional<ContrastFactorTable> contrast;
  int intensity = 0;
};

class ChannelLevelRows {
 public:
  // Channels in the order red, green, blue.
  ChannelLevelRows(const ChannelLevelParams& red, const ChannelLevelParams& green,
                   const ChannelLevelParams& blue);
  bool Identity() const { return identity_; }
  // `count` pixels, bytes blue, green, red.
  void Apply(std::uint8_t* bgr, int count) const;

 private:
  ChannelLuts luts_{};
  bool identity_ = true;
};

}  // namespace quintaro
