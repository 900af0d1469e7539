/*
 * Works out each channel's contrast and intensity for all 256 inputs up front, so that applying
 * them to a row is only table look-ups.
 */
#include "engine/colour/channel_levels.h"

#include <algorithm>

#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

std::array<std::uint8_t, 256> ChannelTable(const ChannelLevelParams& p) {
  std::array<std::uint8_t, 256> lut;
  for (int c = 0; c < 256; ++c) {
    int v = c;
    if (p.contrast) v = FastToByteRange(v * (*p.contrast)[v]);
    // The sum is widened so an extreme intensity cannot overflow, and -1 and 256 still lie outside
    // a byte, so ClampByte gives the right end.
    if (p.intensity != 0) v = ClampByte(static_cast<int>(std::clamp<long long>(
                              static_cast<long long>(v) + p.intensity, -1, 256)));
    lut[c] = static_cast<std::uint8_t>(v);
  }
  return lut;
}

}  // namespace

ChannelLevelRows::ChannelLevelRows(const ChannelLevelParams& red, const ChannelLevelParams& green,
                                   const ChannelLevelParams& blue)
    : luts_{ChannelTable(red), ChannelTable(green), ChannelTable(blue)} {
  // Compares the finished tables, so settings that round back to no change also count as identity.
  for (const CurveTable* lut : {&luts_.red, &luts_.green, &luts_.blue})
    for (int c = 0; c < 256; ++c) identity_ = identity_ && (*lut)[c] == c;
}

void ChannelLevelRows::Apply(std::uint8_t* p, int count) const {
  MapPixelsThroughLuts(p, p, nullptr, static_cast<std::size_t>(std::max(count, 0)), luts_);
}

}  // namespace quintaro
