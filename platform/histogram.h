#pragma once
// Counts of every level 0..255 per channel and of the grey (GreyOf) of each pixel.

#include <array>
#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

struct Histogram {
  std::array<std::uint32_t, 256> red{}, green{}, blue{}, gray{};
  friend bool operator==(const Histogram&, const Histogram&) = default;
};

// Gray by GreyOf; a grey bitmap counts its value in all four. The alpha plane is not
// looked at. Runs over row bands on all logical processors for large bitmaps.
Histogram ComputeHistogram(const Bitmap& bitmap);

}  // namespace quintaro
