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
    if (p.intensity != 0) v = ClampByte(static_cast<int>(std::clamp<long long>(
                              static_cast<long long>(v) + p.intensity, -1, 256)));
    lut[c] = static_cast<std::uint8_t>(v);
  }
  return lut;
}

}  // namespace

ChannelLevelRows::ChannelLevelRows(const ChannelLevelParams& red, const ChannelLevelParams& green,
                                   const ChannelLevelParams& blue)
    : lut_{ChannelTable(blue), ChannelTable(green), ChannelTable(red)} {
  for (const auto& lut : lut_)
    for (int c = 0; c < 256; ++c) identity_ = identity_ && lut[c] == c;
}

void ChannelLevelRows::Apply(std::uint8_t* p, int count) const {
  const std::uint8_t* b = lut_[0].data();
  const std::uint8_t* g = lut_[1].data();
  const std::uint8_t* r = lut_[2].data();
  for (int i = 0; i < count; ++i, p += 3) {
    p[0] = b[p[0]];
    p[1] = g[p[1]];
    p[2] = r[p[2]];
  }
}

}  // namespace quintaro
