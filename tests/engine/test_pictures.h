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

// Every pixel tells where it came from and none is black: blue = x mod 256,
// green = y mod 256, red = 128 + 8 (x div 256) + (y div 256). Up to 2048 x 2048.
inline Bitmap CoordinatePicture(int width, int height) {
  Bitmap b(width, height, PixelFormat::Bgr24);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(x & 255);
      p[1] = static_cast<std::uint8_t>(y & 255);
      p[2] = static_cast<std::uint8_t>(128 + 8 * (x >> 8) + (y >> 8));
    }
  }
  return b;
}

struct SourcePixel {
  bool black = true;
  int x = -1, y = -1;
};

// Which pixel of a CoordinatePicture a result pixel came from.
inline SourcePixel SourceOf(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + static_cast<std::size_t>(x) * 3;
  if (p[0] == 0 && p[1] == 0 && p[2] == 0) return {};
  const int high = p[2] - 128;
  return {false, (high / 8) * 256 + p[0], (high % 8) * 256 + p[1]};
}

inline Rgb PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + static_cast<std::size_t>(x) * 3;
  return Rgb{p[2], p[1], p[0]};
}

}  // namespace quintaro::test
