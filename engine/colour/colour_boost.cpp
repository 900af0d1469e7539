/*
 * Rewrites rows of blue, green, red triples in place, either zeroing chosen channels or spreading
 * the three apart.
 */
#include "engine/colour/colour_boost.h"

#include "platform/numeric.h"

namespace quintaro {

void RemoveChannelsRow(const ChannelRemoval& removal, std::uint8_t* p, int count) {
  for (int i = 0; i < count; ++i, p += 3) {
    if (removal.blue) p[0] = 0;
    if (removal.green) p[1] = 0;
    if (removal.red) p[2] = 0;
  }
}

void ColourBoostRow(std::uint8_t* p, int count) {
  for (int i = 0; i < count; ++i, p += 3) {
    // All three are read before any write, as each result needs the old values: 200, 100, 50
    // becomes 255, 75, 0.
    const int b = p[0], g = p[1], r = p[2];
    p[0] = ClampByte(2 * b - (g + r) / 2);
    p[1] = ClampByte(2 * g - (r + b) / 2);
    p[2] = ClampByte(2 * r - (g + b) / 2);
  }
}

}  // namespace quintaro
