#include "rawfront/rgb_to_hue.h"

#include "platform/numeric.h"

namespace quintaro::rawfront {

int RGBToHue(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  if (R == G && G == B) return 0;
  const double r = R, g = G, b = B;
  // Six sectors, one per ordering of the channels; no divisor can be 0 outside grey.
  double hue;
  if (R >= G && G >= B) hue = 60.0 * (g - b) / (r - b);
  else if (R < G && R >= B) hue = 60.0 * (2.0 - (r - b) / (g - b));
  else if (G >= B && R < B) hue = 60.0 * (2.0 + (b - r) / (g - r));
  else if (G < B && R < G) hue = 60.0 * (4.0 - (g - r) / (b - r));
  else if (R < B && R >= G) hue = 60.0 * (4.0 + (r - g) / (b - g));
  else hue = 60.0 * (6.0 - (b - g) / (r - g));  // R >= B and G < B
  return static_cast<int>(RoundHalfEven(hue));
}

}  // namespace quintaro::rawfront
