#pragma once
// Views of a finished picture: copies with clipped or tonal zones painted in signal colours,
// and the tones median of a grey histogram.

#include <array>
#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace quintaro {

enum class MarkedView { White, Black, BlackAndWhitePixels, HighLights, Lights, Shadows, DeepShadows };

// A copy of `result` (colour) in which every pixel whose v = (R + G + B) div 3 falls in the
// view's zone is painted with the zone's colour.
Bitmap MarkedCopy(const Bitmap& result, MarkedView view);

// The first grey level at which the running sum of the counts exceeds half the total; 0 for
// an empty histogram.
std::uint8_t TonesMedianOf(std::span<const std::uint32_t, 256> grayCounts);

}  // namespace quintaro
