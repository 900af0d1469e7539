#include "engine/film/flash.h"

#include "engine/film/flash_positions.h"
#include "engine/film/overlay.h"
#include "platform/log.h"

namespace quintaro {

bool ApplyFlash(Bitmap& image, OverlayPictures& pictures, TFlashColors colour, int position,
                std::uint8_t alpha, const FilmGeometry& geometry) {
  if (alpha == 0) return false;
  if (colour >= fcNone || position < kFirstFlashPosition || position > kLastFlashPosition) {
    LogOnce("flash:" + std::to_string(colour) + ":" + std::to_string(position),
            "No flash picture for colour " + std::to_string(colour) + " at position " +
                std::to_string(position) + "; the flash is skipped");
    return false;
  }
  // Not turned: the flare stays round and on its own share of the result.
  const FlashAnchor anchor = FlashAnchorOf(position);
  OverlayFit fit;
  fit.turns = false;
  fit.anchorX = anchor.x;
  fit.anchorY = anchor.y;
  return AddOverlayPicture(image, pictures, FlashPictureName(colour, position), alpha, 0, 0,
                           BlendMode::Screen, geometry, fit);
}

}  // namespace quintaro
