#pragma once
// Weight tables of the resamplers, one per axis: for every output position the first
// source index and `taps` signed weights in 14-bit fixed point that add up to exactly
// 1 << 14, so a flat row stays flat. Positions near the border use only source pixels
// inside the picture (the kernel is renormalised over them).

#include <cstdint>
#include <vector>

#include "platform/resample.h"

namespace quintaro {

inline constexpr int kWeightBits = 14;
inline constexpr int kWeightOne = 1 << kWeightBits;

struct AxisTaps {
  int taps = 0;            // weights per output position (the same for all)
  std::vector<int> first;  // first source index; first + taps <= max(source size, taps)
  std::vector<std::int16_t> weights;  // taps weights per output position, back to back

  const std::int16_t* Weights(int position) const {
    return weights.data() + static_cast<std::size_t>(position) * taps;
  }
};

// Source index of output position `position` for the nearest filter: the source pixel
// that holds the output pixel's centre.
inline int NearestSourceIndex(int source, int target, int position) {
  return static_cast<int>((2 * static_cast<std::int64_t>(position) + 1) * source /
                          (2 * static_cast<std::int64_t>(target)));
}

// The most source pixels an output position of `filter` can reach (a bound on `taps`
// before rounding up).
int MaxTaps(int source, int target, ResampleFilter filter);

// The table of one axis (source, target >= 1). Weights are quantised by rounding their
// running sum half to even, so each is within one step of the exact normalised value
// and their total is exact. `taps` is rounded up to a multiple of `tapMultiple` for
// vector loops; when it then exceeds the source size, a row read with the table needs
// zeros up to index taps - 1 (the weights there are 0). The positions are shared out over
// up to `bands` bands of the band runner.
AxisTaps BuildAxisTaps(int source, int target, ResampleFilter filter, int tapMultiple = 1,
                       int bands = 1);

}  // namespace quintaro
