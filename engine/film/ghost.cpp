#include "engine/film/ghost.h"

#include <climits>

#include "platform/bitmap_ops.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/motion_blur.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

int RoundInt(double value) { return RoundToIntClamped(value, INT_MIN, INT_MAX); }

}  // namespace

void ApplyGhost(Bitmap& image, const FilmGeometry& geometry) {
  const double w0 = geometry.preparedWidth, h0 = geometry.preparedHeight;
  const int r = geometry.resultHeight, s = geometry.Divisor();
  if (image.Empty() || w0 < 1 || h0 < 1 || r < 1) return;
  const int width = RoundInt(1.2 * w0 * r / h0) / s;
  const int height = RoundInt(1.2 * r) / s;
  if (width < 1 || height < 1) return;
  Bitmap ghost = Resample(image, width, height, ResampleFilter::Lanczos3);

  Rect centre;
  centre.left = RoundInt(0.1 * w0 * r / h0) / s;
  centre.top = RoundInt(0.1 * r) / s;
  centre.right = RoundInt(w0 * r / h0) / s + centre.left - 1;
  centre.bottom = r / s + centre.top - 1;
  if (centre.Empty()) return;
  ghost = Crop(ghost, centre);

  MotionBlurParams blur;
  blur.radius = 8;
  blur.sigma = 7;
  blur.angle = geometry.detailEngine || geometry.fullHeight < 1
                   ? 45.0
                   : 45.0 * image.Height() / geometry.fullHeight;
  MotionBlur(ghost, blur);
  MergeLayerInto(image, ghost, 0, 0, 102, static_cast<int>(BlendMode::Normal));
}

}  // namespace quintaro
