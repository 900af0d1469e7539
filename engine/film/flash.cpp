/*
 * Screens the coloured flashes over the working image, walking kFlashDrawOrder so that a later
 * flash blends onto the result of the earlier ones. FlashesEffect draws and records in the context
 * what it handled, while FlashesFits and FlashesPictures walk the same table without drawing.
 * Fitting and drawing share FlashPictureName and FlashFit, so a picture is fitted ahead under the
 * name and placement it is drawn with.
 */
#include "engine/film/flash.h"

#include "engine/film/flash_positions.h"
#include "engine/film/overlay.h"
#include "platform/log.h"

namespace quintaro {

namespace {

// Not turned: the flare stays round and on its own share of the result.
OverlayFit FlashFit(int position) {
  const FlashAnchor anchor = FlashAnchorOf(position);
  OverlayFit fit;
  fit.turns = false;
  fit.anchorX = anchor.x;
  fit.anchorY = anchor.y;
  return fit;
}

bool HasPicture(TFlashColors colour, int position) {
  return colour < fcNone && position >= kFirstFlashPosition && position <= kLastFlashPosition;
}

}  // namespace

bool ApplyFlash(Bitmap& image, OverlayPictures& pictures, TFlashColors colour, int position,
                std::uint8_t alpha, const FilmGeometry& geometry) {
  if (alpha == 0) return false;
  if (!HasPicture(colour, position)) {
    // The key joins colour and position, so each pair without a picture has its own log entry.
    LogOnce("flash:" + std::to_string(colour) + ":" + std::to_string(position),
            "No flash picture for colour " + std::to_string(colour) + " at position " +
                std::to_string(position) + "; the flash is skipped");
    return false;
  }
  return AddOverlayPicture(image, pictures, FlashPictureName(colour, position), alpha, 0, 0,
                           BlendMode::Screen, geometry, FlashFit(position));
}

void FlashesEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context) {
  for (const FlashField& flash : kFlashDrawOrder) {
    const TFlashParams& f = params.*flash.params;
    if (f.alpha <= 0) continue;
    const int position = f.position;
    // The low byte is the transparency: 300 draws at 44.
    const auto alpha = static_cast<std::uint8_t>(f.alpha & 0xFF);
    // The bound keeps set() from throwing std::out_of_range; a position without a picture, such as
    // 9, is still marked.
    if (position >= 0 && position < static_cast<int>(context.positionTaken.size()))
      context.positionTaken.set(static_cast<std::size_t>(position));
    ApplyFlash(context.image, context.overlays, flash.colour, position, alpha, context.geometry);
    // Marked whatever ApplyFlash returns, with the alpha byte passed to it.
    context.applied.*flash.apply = 1;
    context.applied.*flash.params = TFlashParams{position, alpha};
  }
}

void FlashesFits(const TLomoProcessorParamsV2& params, OverlayPictures& pictures, const FilmGeometry& geometry) {
  for (const FlashField& flash : kFlashDrawOrder) {
    const TFlashParams& f = params.*flash.params;
    // An alpha of 256 passes the first test but has a low byte of 0, at which ApplyFlash draws
    // nothing.
    if (f.alpha > 0 && (f.alpha & 0xFF) != 0 && HasPicture(flash.colour, f.position))
      FitOverlay(pictures, FlashPictureName(flash.colour, f.position), geometry, FlashFit(f.position));
  }
}

void FlashesPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names) {
  for (const FlashField& flash : kFlashDrawOrder) {
    const TFlashParams& f = params.*flash.params;
    if ((f.alpha & 0xFF) != 0 && HasPicture(flash.colour, f.position))
      names.push_back(FlashPictureName(flash.colour, f.position));
  }
}

}  // namespace quintaro
