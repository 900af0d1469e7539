#pragma once
// Vibrance and saturation: both push each channel away from the pixel's average. Vibrance
// does it less on strongly dominant colours and on reds and skin tones; saturation evenly.
// Both measure from the average the pixel had before either of them.

#include <array>
#include <cstdint>

namespace quintaro {

struct VibranceSaturationParams {
  int vibrance = 0;    // -200..200
  int saturation = 0;  // -100..100
};

class VibranceSaturationRows {
 public:
  explicit VibranceSaturationRows(const VibranceSaturationParams& params);
  bool Identity() const { return vibrance_ == 0 && saturation_ == 0; }
  // `count` pixels, bytes blue, green, red.
  void Apply(std::uint8_t* bgr, int count) const;

 private:
  int vibrance_, saturation_;
  std::array<double, 361> hueStrength_{};  // (0.6 HueW[h] + 0.4) * V
};

}  // namespace quintaro
