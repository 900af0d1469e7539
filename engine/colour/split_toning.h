#pragma once
// Lights and shadows colour (split toning): every pixel is mixed with a shadows colour and a
// lights colour chosen by its brightest channel, the shadows colour strongest in the dark,
// the lights colour in the bright; the balance moves the weight between them.

#include <array>
#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// The image library's integer HSV to RGB: hue in degrees (360 is 0), saturation and value
// 0..99 (clamped), each channel finally scaled to 0..255.
Rgb HSVtoRGB(int hue, int saturation, int value);

struct SplitToningParams {
  int shadowsHue = 0, shadowsSaturation = 0;  // 0..360, 0..100
  int lightsHue = 0, lightsSaturation = 0;
  int balance = 0;                            // -100..100, towards the lights when positive
};

// The weights of the pixel itself, the shadows colour and the lights colour (summing to 1).
struct SplitToningWeights {
  double own, shadows, lights;
};
SplitToningWeights SplitToningWeightsOf(const SplitToningParams& params);

class SplitToningRows {
 public:
  explicit SplitToningRows(const SplitToningParams& params);
  // `count` pixels, bytes blue, green, red.
  void Apply(std::uint8_t* bgr, int count) const;

 private:
  std::array<std::uint8_t, 256> level_{};  // brightest channel -> 0..99
  // [channel blue, green, red][level][c]: the mixed value of channel value c.
  std::array<std::array<std::array<std::uint8_t, 256>, 100>, 3> mixed_{};
};

}  // namespace quintaro
