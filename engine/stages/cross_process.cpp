// Cross processing (colours stage): a contrast change of each channel around level 100,
// red up, green half as much, blue down, by strength 0..255.
#include <array>
#include <cstdint>

#include "engine/lomo_processor.h"
#include "platform/imageops/contrast3.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

void TLomoProcessor::ApplyCrossProcess(int strength) {
  // The Contrast3 change of each channel, in one pass over the picture.
  const double s = strength;
  const std::array<std::uint8_t, 256> red = Contrast3Table(RoundToIntClamped(s * 30 / 255, -255, 255));
  const std::array<std::uint8_t, 256> green = Contrast3Table(RoundToIntClamped(s * 15 / 255, -255, 255));
  const std::array<std::uint8_t, 256> blue = Contrast3Table(RoundToIntClamped(-s * 10 / 255, -255, 255));
  Bitmap& w = imgBaseWithEffects;
  ForEachRowBand(w.Width(), w.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::uint8_t* p = w.Row(y);
      for (int x = 0; x < w.Width(); ++x, p += 3) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
      }
    }
  });
  LomoProcessorParams.ApplyCrossProcess = 1;
}

}  // namespace quintaro
