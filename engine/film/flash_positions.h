#pragma once
// Where the flare of each flash position comes from, as shares of the picture's width and
// height (the flash pictures are drawn so, and a flash keeps its place on every shape of
// result): 1 top left, 2 top centre, 3 top right, 4 centre, 5 bottom left, 6 bottom centre,
// 7 bottom right.

#include <algorithm>
#include <array>

#include "engine/film/flash_colours.h"

namespace quintaro {

struct FlashAnchor {
  double x = 0.5, y = 0.5;
};

inline constexpr std::array<FlashAnchor, kLastFlashPosition - kFirstFlashPosition + 1> kFlashAnchors{{
    {0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}, {0.5, 1.0}, {1.0, 1.0},
}};

// The anchor of a position, positions outside 1..7 taken as the nearest one.
constexpr FlashAnchor FlashAnchorOf(int position) {
  return kFlashAnchors[std::clamp(position, kFirstFlashPosition, kLastFlashPosition) - kFirstFlashPosition];
}

}  // namespace quintaro
