#pragma once
// The picture the view benchmarks show: values that change from pixel to pixel, so that no
// scaler or converter meets runs of one colour.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro::bench {

inline Bitmap ViewPattern(int width, int height) {
  Bitmap picture = Bitmap::Uninitialized(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x ^ y);
      row[3 * x + 1] = static_cast<std::uint8_t>(x * 3 + y);
      row[3 * x + 2] = static_cast<std::uint8_t>(y * 5 + (x * 7919) % 13);
    }
  }
  return picture;
}

}  // namespace quintaro::bench
