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
  Rect centre;
  centre.left = RoundInt(0.1 * w0 * r / h0) / s;
  centre.top = RoundInt(0.1 * r) / s;
  centre.right = RoundInt(w0 * r / h0) / s + centre.left - 1;
  centre.bottom = r / s + centre.top - 1;
  if (centre.Empty()) return;
  // Only the centre of the enlargement is made (the same bytes as cutting it from the whole).
  const bool inside = centre.left >= 0 && centre.top >= 0 && centre.right < width && centre.bottom < height;
  Bitmap ghost = inside ? ResamplePart(image, width, height, centre, ResampleFilter::Lanczos3)
                        : Crop(Resample(image, width, height, ResampleFilter::Lanczos3), centre);

  // The blur is a share of the result's height, as the shift is, so a large render reduced
  // to the screen's size shows the screen's ghost.
  const double scale = static_cast<double>(r) / s / kGhostReferenceHeight;
  MotionBlurParams blur;
  blur.radius = RoundToIntClamped(kGhostBlurRadius * scale, 0, kMaxMotionBlurRadius);
  blur.sigma = kGhostBlurSigma * scale;
  blur.angle = kGhostBlurAngle;
  MotionBlur(ghost, blur);
  MergeLayerInto(image, ghost, 0, 0, 102, static_cast<int>(BlendMode::Normal));
}

void GhostEffect(const TLomoProcessorParamsV2&, FilmEffectContext& context) {
  ApplyGhost(context.image, context.geometry);
}

}  // namespace quintaro
