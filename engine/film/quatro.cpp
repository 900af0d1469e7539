#include "engine/film/quatro.h"

#include <algorithm>
#include <cstring>

#include "engine/film/overlay.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

int QuatroShift(double& quatroOneShift, int width, LomoRandom& random) {
  const double fraction = ClampFinite(quatroOneShift, 0.0, 1.0);
  quatroOneShift = fraction;
  if (fraction != 0) return RoundToIntClamped(width * fraction, 0, width);
  const int s = random.Random(CeilDiv(width, 6));
  // 0 asks for a new draw, so a drawn shift of none is kept as a fraction too small to
  // shift any picture: the next application repeats it instead of drawing again.
  quatroOneShift = s > 0 && width > 0 ? static_cast<double>(s) / width : kKeptNoShift;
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

void ApplyQuatro(Bitmap& image, OverlayPictures& pictures, double& quatroOneShift,
                 const FilmGeometry& geometry, LomoRandom& random) {
  ApplyQuatroStrips(image, QuatroShift(quatroOneShift, image.Width(), random));
  AddOverlayPicture(image, pictures, kQuatroPictureName, 255, 0, 0, BlendMode::Multiply, geometry);
}

}  // namespace quintaro
