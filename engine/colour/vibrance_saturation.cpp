#include "engine/colour/vibrance_saturation.h"

#include <algorithm>

#include "engine/colour/hue.h"
#include "engine/colour/hue_row.h"
#include "platform/imageops/pixel_math.h"

namespace quintaro {

VibranceSaturationRows::VibranceSaturationRows(const VibranceSaturationParams& p)
    : vibrance_(p.vibrance), saturation_(p.saturation) {
  // Lowering vibrance acts half as strongly as raising it.
  const double v = p.vibrance < 0 ? p.vibrance * 0.005 : p.vibrance * 0.01;
  const HueWeightTable& weight = HueW();
  for (int h = 0; h <= 360; ++h) hueStrength_[h] = (0.6 * weight[h] + 0.4) * v;
}

void VibranceSaturationRows::Apply(std::uint8_t* p, int count) const {
  const double saturation = saturation_;
  constexpr int kChunk = 256;
  std::uint16_t hues[kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    if (vibrance_ != 0) RGBToHueRow(p, n, hues);
    for (int i = 0; i < n; ++i, p += 3) {
      const int avg = (p[0] + p[1] + p[2]) / 3;
      if (vibrance_ != 0 && avg > 0) {
        const int dominance = GetDominance(p[2], p[1], p[0]);
        const double k = hueStrength_[hues[i]] * (255 - dominance) / 255;
        for (int c = 0; c < 3; ++c) p[c] = FastToByteRange((p[c] - avg) * k + p[c]);
      }
      if (saturation_ != 0)
        for (int c = 0; c < 3; ++c) p[c] = FastToByteRange(p[c] + (p[c] - avg) * saturation * 0.01);
    }
  }
}

}  // namespace quintaro
