/*
 * Turns a stored picture's size and the result's size into an OverlayCut, has OverlayPictures make
 * or find that cut, and merges it into the image. FitCut is pure arithmetic. FitOverlay passes it
 * to the cache as a callback, because the stored size is known only inside Get. AddOverlayPicture
 * merges what comes back, or leaves the image alone on nullptr.
 */
#include "engine/film/overlay.h"

#include <algorithm>
#include <climits>

#include "platform/imageops/layers.h"
#include "platform/log.h"
#include "platform/numeric.h"

namespace quintaro {

// Strict comparisons on both sides: a square picture or a square result never causes a turn.
bool TurnsFor(int pictureWidth, int pictureHeight, int width, int height) {
  return (pictureWidth > pictureHeight && height > width) ||
         (pictureWidth < pictureHeight && width > height);
}

OverlayCut FitCut(int pictureWidth, int pictureHeight, int width, int height, const OverlayFit& fit) {
  OverlayCut cut;
  cut.keepThinLines = fit.keepThinLines;
  cut.turned = fit.turns && TurnsFor(pictureWidth, pictureHeight, width, height);
  const int pw = cut.turned ? pictureHeight : pictureWidth;
  const int ph = cut.turned ? pictureWidth : pictureHeight;
  cut.width = width;
  cut.height = height;
  // The part is still empty here, which means the whole picture; this also keeps a zero size out
  // of the divisions below.
  if (fit.stretched || pw < 1 || ph < 1) return cut;
  // The larger ratio covers both sides; the smaller would leave a gap. A 1500 x 1000 picture on a
  // 1000 x 1000 result gives scale 1, a 1000 x 1000 part and, centred, columns 250 to 1249.
  const double scale = std::max(static_cast<double>(width) / pw, static_cast<double>(height) / ph);
  if (fit.whole) {
    cut.width = std::max(width, RoundToIntClamped(pw * scale, 1, INT_MAX));
    cut.height = std::max(height, RoundToIntClamped(ph * scale, 1, INT_MAX));
    return cut;
  }
  const int partWidth = std::clamp(RoundToIntClamped(width / scale, 1, INT_MAX), 1, pw);
  const int partHeight = std::clamp(RoundToIntClamped(height / scale, 1, INT_MAX), 1, ph);
  if (partWidth == pw && partHeight == ph) return cut;  // the picture has the result's shape
  const int left = RoundToIntClamped(std::clamp(fit.anchorX, 0.0, 1.0) * (pw - partWidth), 0, pw);
  const int top = RoundToIntClamped(std::clamp(fit.anchorY, 0.0, 1.0) * (ph - partHeight), 0, ph);
  // Right and bottom are inclusive, hence the - 1.
  cut.part = Rect{left, top, left + partWidth - 1, top + partHeight - 1};
  return cut;
}

std::shared_ptr<const Bitmap> FitOverlay(OverlayPictures& pictures, std::string_view name,
                                         const FilmGeometry& geometry, const OverlayFit& fit) {
  const int width = geometry.OverlayWidth(), height = geometry.OverlayHeight();
  if (width < 1 || height < 1) {
    LogOnce("overlay-size:" + std::string(name),
            "Effect picture " + std::string(name) + " skipped: the result has no size");
    return nullptr;
  }
  return pictures.Get(name, [&](int storedWidth, int storedHeight) {
    return FitCut(storedWidth, storedHeight, width, height, fit);
  });
}

bool AddOverlayPicture(Bitmap& image, OverlayPictures& pictures, std::string_view name,
                       int transparency, int x, int y, BlendMode operation,
                       const FilmGeometry& geometry, const OverlayFit& fit) {
  // The shared pointer keeps the picture alive through the merge, even if the cache drops its
  // entry.
  const auto picture = FitOverlay(pictures, name, geometry, fit);
  if (!picture) return false;
  MergeLayerInto(image, *picture, x, y, transparency, static_cast<int>(operation));
  return true;
}

}  // namespace quintaro
