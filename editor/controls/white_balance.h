#pragma once
// The temperature and tint that make a picked colour grey: the pair, among the engine's own
// temperature-and-tint changes, that brings the colour's three channels closest together.

#include <cstdint>

namespace quintaro {

struct TWhiteBalance {
  int Temperature = 0;
  int Tint = 0;
  friend bool operator==(const TWhiteBalance&, const TWhiteBalance&) = default;
};

// A coarse search in steps of 10 over -170..170 on both axes (tint the outer loop; a later
// pair must be strictly better), then a fine one in steps of 1 within 10 of the best pair.
// A colour that is grey already gives (0, 0).
TWhiteBalance WhiteBalanceFromColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace quintaro
