#pragma once
// A dab whose value depends only on the distance from its centre, laid out once per brush
// change as a square of bytes: every dab with the same brush then only lays the square's rows
// onto the mask. The value is worked out per squared distance with the dab's own formula; it
// only ever falls (or only ever rises) with the distance, so each of its at most 256 values
// covers one run of squared distances, found by search instead of one formula per distance.

#include <cstdint>
#include <functional>
#include <vector>

namespace quintaro {

class TDabStamp {
 public:
  TDabStamp() = default;
  // `value(d2)` for d2 in 0..R^2, monotone in d2 and within 0..255; pixels with d2 below R^2
  // (or at most R^2 when `inclusive`) get it, the others `outside`.
  TDabStamp(int radius, bool inclusive, std::uint8_t outside, const std::function<int(long long d2)>& value);

  int Radius() const { return radius_; }
  // Row dy (-R..R) of the square, 2R + 1 bytes from column -R.
  const std::uint8_t* Row(int dy) const {
    return values_.data() + static_cast<std::size_t>(dy + radius_) * (2 * radius_ + 1);
  }

 private:
  int radius_ = 0;
  std::vector<std::uint8_t> values_;
};

// value(d) for d in 0..last, monotone: each run of equal values found by galloping and
// bisection, so the formula runs about twice the log of each run's length per run.
std::vector<std::uint8_t> ValuesByDistance(long long last, const std::function<int(long long d2)>& value);

}  // namespace quintaro
