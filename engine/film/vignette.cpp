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

void ApplyVignetteRows(Bitmap& image, const VignetteShape& shape, RowRange rows) {
  if (image.IsGray() || image.Width() / 2.0 != shape.centreX ||
      image.Height() / 2.0 != shape.centreY)
    throw ImageError("Vignette: the picture does not match the prepared size");
  rows = RowRange{std::max(rows.begin, 0), std::min(rows.end, image.Height())};
  if (shape.Identity() || rows.Empty()) return;
  const int width = image.Width();
  // Columns x and W - x lie at the same distance from the centre: one factor serves both.
  const int half = width / 2;
  std::vector<double> factor(static_cast<std::size_t>(half) + 1);
  for (int y = rows.begin; y < rows.end; ++y) {
    const double dy = y - shape.centreY;
    const double dy2 = dy * dy;
    for (int x = 0; x <= half; ++x) {
      const double dx = x - shape.centreX;
      const double r = std::sqrt(dx * dx + dy2);
      factor[x] = shape.gain * std::pow(r / shape.halfDiagonal, shape.exponent) + 1;
    }
    std::uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const double f = factor[x <= half ? x : width - x];
      p[0] = ToByteRange(p[0] * f);
      p[1] = ToByteRange(p[1] * f);
      p[2] = ToByteRange(p[2] * f);
    }
  }
}

void ApplyVignette(Bitmap& image, int strength) {
  const VignetteShape shape = PrepareVignette(strength, image.Width(), image.Height());
  if (shape.Identity()) return;
  RunStageBands(image.Height(), [&](RowRange rows) { ApplyVignetteRows(image, shape, rows); });
}

}  // namespace quintaro
