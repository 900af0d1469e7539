/*
 * One pass over the bitmap's bytes, clamping instead of wrapping.
 */
#include "engine/filters/add_to_channels.h"

#include <algorithm>

namespace quintaro {

void AddToChannels(Bitmap& bitmap, std::uint8_t value) {
  std::uint8_t* p = bitmap.Data();
  const std::size_t n = bitmap.SizeBytes();
  // Value 10 gives limit 245: 244 becomes 254, 245 becomes 255.
  const unsigned limit = 255u - value;
  for (std::size_t i = 0; i < n; ++i)
    p[i] = p[i] >= limit ? std::uint8_t{255} : static_cast<std::uint8_t>(p[i] + value);
}

}  // namespace quintaro
