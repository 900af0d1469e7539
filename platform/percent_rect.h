#pragma once
// A rectangle in percent of a picture's width and height: left, top, right, bottom, each in
// 0..100 with fractions, so that a frame drawn to the pixel is kept to the pixel.

#include <cmath>

namespace quintaro {

struct PercentRect {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  friend bool operator==(const PercentRect&, const PercentRect&) = default;
};

// Every side finite and in 0..100, left < right and top < bottom.
inline bool IsPercentCrop(const PercentRect& crop) {
  const auto percent = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 100.0; };
  return percent(crop.left) && percent(crop.top) && percent(crop.right) && percent(crop.bottom) &&
         crop.left < crop.right && crop.top < crop.bottom;
}

}  // namespace quintaro
