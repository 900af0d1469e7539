#pragma once
// Small pictures the engine tests make for themselves.

#include <cstdint>
#include <random>

#include "platform/bitmap.h"

namespace quintaro::test {

// Every byte drawn uniformly from 0..levels-1 (few levels give many ties).
inline Bitmap RandomPicture(int width, int height, PixelFormat format, std::uint32_t seed,
                            int levels = 256) {
  Bitmap b(width, height, format);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> value(0, levels - 1);
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) b.Data()[i] = static_cast<std::uint8_t>(value(rng));
  return b;
}

// A colour ramp with every pixel telling where it came from: blue = x, green = y
// (both modulo 256), red = a mix of both.
inline Bitmap CoordinatePicture(int width, int height) {
  Bitmap b(width, height, PixelFormat::Bgr24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>((x / 256) * 16 + (y / 256));
    }
  }
  return b;
}

inline Rgb PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + static_cast<std::size_t>(x) * 3;
  return Rgb{p[2], p[1], p[0]};
}

}  // namespace quintaro::test
