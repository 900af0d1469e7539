#pragma once
// Colour popup: pixels whose hue lies in a selected colour's range keep their colour, pixels
// near such a range (within the tolerance, in degrees of hue) keep part of it, and everything
// else turns towards its grey; the surrounding saturation then brings back that much of the
// colour everywhere (255 all of it, 0 none).

#include <array>
#include <cstdint>
#include <vector>

namespace quintaro {

struct ColourPopupParams {
  std::uint8_t colours = 0;       // set of TPopColor bits
  int tolerance = 0;              // degrees of hue
  int surroundingSaturation = 0;  // 0..255
};

// What becomes of one hue 0..360.
struct PopupHueRule {
  enum Kind : std::uint8_t { Grey, Kept, PartlyKept } kind = Grey;
  int distance = 0;  // degrees to the nearest kept range (PartlyKept only), 1..tolerance
};
std::array<PopupHueRule, 361> PopupHueRules(const ColourPopupParams& params);

class ColourPopupRows {
 public:
  explicit ColourPopupRows(const ColourPopupParams& params);
  bool Identity() const { return identity_; }
  // `count` pixels, bytes blue, green, red.
  void Apply(std::uint8_t* bgr, int count) const;

 private:
  std::array<PopupHueRule, 361> rules_;
  std::int64_t tolerance_;
  bool identity_;
  // [kept * 256 + c]: Round(((255 - s) * kept + c * s) / 255), the surrounding saturation's
  // mix of the kept value with the pixel's own.
  std::vector<std::uint8_t> surroundingMix_;
};

}  // namespace quintaro
