#include "engine/film/vignette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/band_runner.h"
#include "platform/numeric.h"

namespace quintaro {

VignetteShape PrepareVignette(int strength, int width, int height) {
  const int a = std::clamp(strength, -kMaxVignetteStrength, kMaxVignetteStrength);
  VignetteShape shape;
  const int d = static_cast<int>(RoundHalfEven(std::abs(a) * 100.0 / 255.0));
  shape.gain = a / 256.0;
  shape.exponent = (100 - d) / 20.0 + 1;
  shape.centreX = width / 2.0;
  shape.centreY = height / 2.0;
  shape.halfDiagonal = std::sqrt(shape.centreX * shape.centreX + shape.centreY * shape.centreY);
  return shape;
}

namespace {

// Round half to even for 0 <= v < 2^51 (as RoundHalfEven in the default rounding mode),
// then limit to 255: without a library call per channel.
inline std::uint8_t ByteOfNonNegative(double v) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  const double r = (v + kMagic) - kMagic;
  return r >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(r);
}

void ScaleRow(std::uint8_t* p, const std::vector<double>& factor, int width) {
  // Factors lie in 1/256..2 (the strength is limited), so c * f is never negative.
  const int half = width / 2;
  for (int x = 0; x < width; ++x, p += 3) {
    const double f = factor[x <= half ? x : width - x];
    p[0] = ByteOfNonNegative(p[0] * f);
    p[1] = ByteOfNonNegative(p[1] * f);
    p[2] = ByteOfNonNegative(p[2] * f);
  }
}

}  // namespace

void ApplyVignetteBand(Bitmap& image, const VignetteShape& shape, int band) {
  if (image.IsGray() || image.Width() / 2.0 != shape.centreX ||
      image.Height() / 2.0 != shape.centreY)
    throw ImageError("Vignette: the picture does not match the prepared size");
  const int width = image.Width(), height = image.Height();
  const RowRange upper = StageBandRows(height / 2 + 1, band);
  if (shape.Identity() || width == 0 || height == 0 || upper.Empty()) return;
  const int half = width / 2;
  std::vector<double> factor(static_cast<std::size_t>(half) + 1);
  for (int y = upper.begin; y < upper.end; ++y) {
    const double dy = y - shape.centreY;
    const double dy2 = dy * dy;
    for (int x = 0; x <= half; ++x) {
      const double dx = x - shape.centreX;
      const double r = std::sqrt(dx * dx + dy2);
      factor[x] = shape.gain * std::pow(r / shape.halfDiagonal, shape.exponent) + 1;
    }
    ScaleRow(image.Row(y), factor, width);
    const int mirror = height - y;
    if (mirror < height && mirror != y) ScaleRow(image.Row(mirror), factor, width);
  }
}

void ApplyVignette(Bitmap& image, int strength) {
  const VignetteShape shape = PrepareVignette(strength, image.Width(), image.Height());
  if (shape.Identity()) return;
  RunBands(kStageBands, [&](int band) { ApplyVignetteBand(image, shape, band + 1); });
}

void ApplyVignetteToBand(Bitmap& image, int strength, int band) {
  ApplyVignetteBand(image, PrepareVignette(strength, image.Width(), image.Height()), band);
}

void VignetteEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context) {
  const int strength = params.VignetteStregth;
  context.runBands([&](int band) { ApplyVignetteToBand(context.image, strength, band); });
  context.applied.VignetteStregth = strength;
}

}  // namespace quintaro
