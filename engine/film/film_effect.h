#pragma once
// The effects of the general-effects stage, called by the stage from one list: each takes
// the record as its parameters and what the engine lends it, draws on the working image and
// marks in `applied` what it drew (the stage sets the effect's switch itself). An effect
// that works band by band hands its band function to `runBands`.

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/random_generator.h"
#include "engine/params_record.h"
#include "platform/bitmap.h"

namespace quintaro {

struct FilmEffectContext {
  Bitmap& image;               // the working image
  OverlayPictures& overlays;   // the effects pictures, read and scaled once per size
  FilmGeometry geometry;       // the sizes the pictures scale by
  LomoRandom& random;          // the engine's generator
  std::function<std::uint32_t()> seed;  // the source file's seed, read when an effect asks
  std::bitset<256>& positionTaken;  // flash positions drawn since the picture was prepared
  TLomoProcessorParamsV2& applied;  // what this application drew
  // Runs band(1..8) on the engine's eight stage workers and returns once all are done.
  std::function<void(const std::function<void(int band)>&)> runBands;
};

// One row of the stage's list: `apply` runs when the switch `on` is set (no switch: always;
// the effect then decides), and the switch is marked applied after it. `pictures` adds the
// effects-folder pictures the effect would draw under the same condition (none for an
// effect that draws none).
struct FilmEffectRow {
  std::uint8_t TLomoProcessorParamsV2::*on;
  void (*apply)(const TLomoProcessorParamsV2& params, FilmEffectContext& context);
  void (*pictures)(const TLomoProcessorParamsV2& params, std::vector<std::string>& names) = nullptr;
  // Fits the pictures `apply` would draw into the cache it reads them from, drawing nothing
  // (none: the effect's pictures are fitted as it draws).
  void (*fit)(const TLomoProcessorParamsV2& params, OverlayPictures& overlays, const FilmGeometry& geometry) = nullptr;
};

}  // namespace quintaro
