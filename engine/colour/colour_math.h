#pragma once
// Integer helpers of the colour effects.

#include <cstdint>
#include <type_traits>

namespace quintaro {

// numerator / denominator rounded to the nearest integer, halves to the even neighbour, for
// numerator >= 0 and denominator > 0: the exact value of Round(numerator / denominator).
template <typename Int>
constexpr Int RoundDivHalfEven(Int numerator, Int denominator) {
  static_assert(std::is_integral_v<Int>);
  const Int q = numerator / denominator;
  const Int twice = 2 * (numerator % denominator);
  // Without a branch: pixel loops call this with data that no predictor guesses.
  return q + static_cast<Int>((twice > denominator) | ((twice == denominator) & (q & 1)));
}

}  // namespace quintaro
