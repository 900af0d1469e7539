#include "engine/film/overlay.h"

#include "platform/imageops/layers.h"
#include "platform/log.h"

namespace quintaro {

bool AddOverlayPicture(Bitmap& image, OverlayPictures& pictures, std::string_view name,
                       int transparency, int x, int y, BlendMode operation,
                       const FilmGeometry& geometry) {
  const int width = geometry.OverlayWidth(), height = geometry.OverlayHeight();
  if (width < 1 || height < 1) {
    LogOnce("overlay-size:" + std::string(name),
            "Effect picture " + std::string(name) + " skipped: the result has no size");
    return false;
  }
  const auto picture = pictures.Get(name, width, height, ResampleFilter::Lanczos3);
  if (!picture) return false;
  MergeLayerInto(image, *picture, x, y, transparency, static_cast<int>(operation));
  return true;
}

}  // namespace quintaro
