#pragma once
// Every picture of the effects folder: its file name (the names the effect engine asks
// for) and how to draw it.

#include <functional>
#include <string>
#include <vector>

#include "engine/film/flash_positions.h"
#include "platform/bitmap.h"

namespace quintaro::effects {

inline constexpr int kPictureWidth = 3000;
inline constexpr int kPictureHeight = 2000;
inline constexpr int kJpegQuality = 92;

struct EffectsPicture {
  std::string fileName;
  // Draws the picture at the given size (the folder uses kPictureWidth x kPictureHeight;
  // tests ask for small ones).
  std::function<Bitmap(int width, int height)> make;
};

// Flash colours in the order of their names in the engine, and the seven positions:
// 1 top left, 2 top centre, 3 top right, 4 centre, 5 bottom left, 6 bottom centre,
// 7 bottom right (reading order: the top row, the middle, the bottom row).
struct FlashColour {
  const char* name;
  double r, g, b;
};
const std::vector<FlashColour>& FlashColours();
struct FlashPosition {
  double x, y;  // the flare's centre as a share of the width and height
};
inline constexpr int kFlashPositions = static_cast<int>(kFlashAnchors.size());
FlashPosition FlashPositionOf(int position);  // 1..7

// scratchdustdirt1..50.jpg, the 42 flashes <colour><1..7>.JPG, film.jpg, quatro.jpg,
// grain.jpg: 95 pictures.
const std::vector<EffectsPicture>& EffectsCatalogue();

}  // namespace quintaro::effects
