#pragma once
// A coloured flash: the picture colour word + position + ".JPG" screened over the image with
// the flash's alpha as transparency, not turned and in its proportions (round on every shape
// of result), its flare on the position's share of the result (flash_positions.h).
// Positions 1..7 have pictures; another position or fcNone is logged and skipped, and alpha
// 0 draws nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/film/film_effect.h"
#include "engine/film/film_geometry.h"
#include "engine/film/flash_colours.h"
#include "engine/film/overlay_pictures.h"
#include "platform/bitmap.h"

namespace quintaro {

// False when nothing was drawn.
bool ApplyFlash(Bitmap& image, OverlayPictures& pictures, TFlashColors colour, int position,
                std::uint8_t alpha, const FilmGeometry& geometry);

// The stage's six flashes in their drawing order, each drawn by its alpha (its low byte as
// transparency; its switch plays no part), its position marked taken and the flash marked
// applied.
void FlashesEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);
// The pictures of the flashes with a non-zero alpha byte at a position that has one.
void FlashesPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names);
// Fits the pictures FlashesEffect would draw for `params` into `pictures`, drawing nothing.
void FlashesFits(const TLomoProcessorParamsV2& params, OverlayPictures& pictures, const FilmGeometry& geometry);

}  // namespace quintaro
