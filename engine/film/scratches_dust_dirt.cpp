#include "engine/film/scratches_dust_dirt.h"

#include "engine/film/overlay.h"
#include "platform/imageops/layers.h"
#include "platform/log.h"

namespace quintaro {

namespace {

// Scratches wrap around without a seam at the covering scale and stay a pixel wide on a small
// picture; dust, dirt and light leaks cover the result.
OverlayFit ScratchesDustDirtFit(int index) {
  if (index > kLastScratchesIndex) return kCovering;
  OverlayFit whole;
  whole.whole = true;
  whole.keepThinLines = true;
  return whole;
}

}  // namespace

std::string ScratchesDustDirtPictureName(int index) {
  return "scratchdustdirt" + std::to_string(index) + ".jpg";
}

ScratchPoint DrawScratchPoint(LomoRandom& random, std::uint32_t seed, const FilmGeometry& geometry) {
  random.Seed(seed);
  ScratchPoint point;
  point.x = random.Random(geometry.resultWidth);
  point.y = random.Random(geometry.resultHeight);
  return point;
}

bool ApplyScratchesDustDirt(Bitmap& image, OverlayPictures& pictures, int index,
                            const FilmGeometry& geometry, LomoRandom& random, std::uint32_t seed) {
  if (index < 1) {
    LogOnce("scratches-index:" + std::to_string(index),
            "Scratches, dust and dirt index " + std::to_string(index) +
                " names no picture; the overlay is skipped");
    return false;
  }
  const std::string name = ScratchesDustDirtPictureName(index);
  if (index > kLastDustAndDirtIndex)
    return AddOverlayPicture(image, pictures, name, 200, 0, 0, BlendMode::Screen, geometry,
                             ScratchesDustDirtFit(index));
  if (index > kLastScratchesIndex)
    return AddOverlayPicture(image, pictures, name, 127, 0, 0, BlendMode::Multiply, geometry,
                             ScratchesDustDirtFit(index));

  // The draws come first, so the generator continues the same way whether or not the
  // picture is there.
  const ScratchPoint p = DrawScratchPoint(random, seed, geometry);
  // The picture wraps around without a seam: at the covering scale it is laid four times
  // around the point, a whole picture apart.
  const auto picture = FitOverlay(pictures, name, geometry, ScratchesDustDirtFit(index));
  if (!picture) return false;
  const int w = picture->Width(), h = picture->Height();
  const int corners[4][2] = {{p.x - w, p.y - h}, {p.x - w, p.y}, {p.x, p.y - h}, {p.x, p.y}};
  for (const auto& corner : corners)
    MergeLayerInto(image, *picture, corner[0], corner[1], 255, static_cast<int>(BlendMode::Screen));
  return true;
}

void ScratchesDustDirtEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context) {
  ApplyScratchesDustDirt(context.image, context.overlays, params.ScratchesDustDirtIndex, context.geometry,
                         context.random, context.seed());
  context.applied.ScratchesDustDirtIndex = params.ScratchesDustDirtIndex;
}

void ScratchesDustDirtFits(const TLomoProcessorParamsV2& params, OverlayPictures& pictures,
                           const FilmGeometry& geometry) {
  const int index = params.ScratchesDustDirtIndex;
  if (index >= 1) FitOverlay(pictures, ScratchesDustDirtPictureName(index), geometry, ScratchesDustDirtFit(index));
}

void ScratchesDustDirtPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names) {
  if (params.ScratchesDustDirtIndex >= 1) names.push_back(ScratchesDustDirtPictureName(params.ScratchesDustDirtIndex));
}

}  // namespace quintaro
