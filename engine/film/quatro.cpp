#include "engine/film/quatro.h"

#include <algorithm>
#include <cstring>

#include "engine/film/overlay.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

int QuatroShift(double& quatroOneShift, int width, LomoRandom& random, std::uint32_t seed) {
  const double fraction = ClampFinite(quatroOneShift, 0.0, 1.0);
  quatroOneShift = fraction;
  if (fraction != 0) return RoundToIntClamped(width * fraction, 0, width);
  // Seeded by the photograph, so the preview and every export draw the same shift; never 0,
  // which would give four equal strips (and be drawn again every time).
  random.Seed(seed);
  const int s = std::max(random.Random(CeilDiv(width, 6)), std::min(1, width - 1));
  quatroOneShift = width > 0 ? static_cast<double>(s) / width : 0.0;
  return s;
}

void ApplyQuatroStrips(Bitmap& image, int shift) {
  const int width = image.Width(), height = image.Height();
  if (width == 0 || height == 0) return;
  const int channels = image.Channels();
  const std::int64_t s = std::clamp(shift, 0, width);
  const int b = CeilDiv(width, 4), c6 = CeilDiv(width, 6);
  Bitmap strips = Bitmap::Uninitialized(width, height, image.Format());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = image.Row(y);
    std::uint8_t* out = strips.Row(y);
    const std::uint8_t* edge = in + static_cast<std::size_t>(width - 1) * channels;
    for (int k = 0; k < 4; ++k) {
      const int to = k * b;
      const int count = std::min(b, width - to);
      if (count <= 0) break;
      const std::int64_t from = c6 + (k + 1) * s;
      // Columns inside the picture are copied, the rest repeat the last column.
      const int inside = static_cast<int>(std::clamp<std::int64_t>(width - from, 0, count));
      std::uint8_t* dst = out + static_cast<std::size_t>(to) * channels;
      if (inside > 0)
        std::memcpy(dst, in + static_cast<std::size_t>(from) * channels,
                    static_cast<std::size_t>(inside) * channels);
      for (int j = inside; j < count; ++j)
        std::memcpy(dst + static_cast<std::size_t>(j) * channels, edge, channels);
    }
  }
  if (image.HasAlpha()) {
    // The engine's pictures carry no alpha; keep the plane as it was when one is there.
    strips.EnsureAlpha();
    for (int y = 0; y < height; ++y) std::memcpy(strips.AlphaRow(y), image.AlphaRow(y), width);
  }
  image = std::move(strips);
}

void ApplyQuatroBands(Bitmap& image, int shift) {
  const int width = image.Width(), height = image.Height();
  if (width == 0 || height == 0) return;
  const std::int64_t s = std::clamp(shift, 0, height);
  const int b = CeilDiv(height, 4), c6 = CeilDiv(height, 6);
  Bitmap bands = Bitmap::Uninitialized(width, height, image.Format());
  if (image.HasAlpha()) bands.EnsureAlpha();
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < b && k * b + j < height; ++j) {
      // Rows inside the picture are copied, the rest repeat the last row.
      const int from = static_cast<int>(std::min<std::int64_t>(c6 + (k + 1) * s + j, height - 1));
      std::memcpy(bands.Row(k * b + j), image.Row(from), image.Stride());
      // The engine's pictures carry no alpha; keep the plane as it was when one is there.
      if (image.HasAlpha()) std::memcpy(bands.AlphaRow(k * b + j), image.AlphaRow(k * b + j), width);
    }
  image = std::move(bands);
}

void ApplyQuatro(Bitmap& image, OverlayPictures& pictures, double& quatroOneShift,
                 const FilmGeometry& geometry, LomoRandom& random, std::uint32_t seed) {
  // On a portrait the camera is turned: the strips lie along the long side, as the turned
  // frame's four frames do.
  if (image.Height() > image.Width())
    ApplyQuatroBands(image, QuatroShift(quatroOneShift, image.Height(), random, seed));
  else
    ApplyQuatroStrips(image, QuatroShift(quatroOneShift, image.Width(), random, seed));
  // Stretched: its four frames sit on the four strips whatever the shape.
  OverlayFit onTheStrips;
  onTheStrips.stretched = true;
  AddOverlayPicture(image, pictures, kQuatroPictureName, 255, 0, 0, BlendMode::Multiply, geometry,
                    onTheStrips);
}

void QuatroEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context) {
  TLomoProcessorParamsV2& applied = context.applied;
  if (!IsTrue(params.ApplyQuatro)) {
    applied.QuatroOneShift = 0;
    return;
  }
  applied.QuatroOneShift = params.QuatroOneShift;
  ApplyQuatro(context.image, context.overlays, applied.QuatroOneShift, context.geometry, context.random,
              context.seed());
  applied.ApplyQuatro = 1;
}

void QuatroPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names) {
  if (IsTrue(params.ApplyQuatro)) names.emplace_back(kQuatroPictureName);
}

}  // namespace quintaro
