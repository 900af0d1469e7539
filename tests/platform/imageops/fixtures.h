#pragma once
// Small pictures the image-operation tests build for themselves.

#include <cmath>
#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// Deterministic noise over every byte (the alpha plane is not touched).
inline Bitmap NoiseBitmap(int w, int h, PixelFormat format = PixelFormat::Bgr24, std::uint32_t seed = 7) {
  Bitmap b(w, h, format);
  std::uint32_t x = seed;
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) {
    x = x * 134775813u + 1u;
    b.Data()[i] = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

// One colour pixel as (R, G, B).
inline Rgb PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return Rgb{p[2], p[1], p[0]};
}

inline void SetPixel(Bitmap& b, int x, int y, Rgb c) {
  std::uint8_t* p = b.Row(y) + 3 * x;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

}  // namespace quintaro

namespace quintaro {
// Round half to even and clamp, written out again for the naive references.
inline int ToByteRangeForTest(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r));
}
}  // namespace quintaro
