#include "engine/film/grain_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// The full-size kernel along one axis is (a, 1 - 2a, a) with a = 1/4; a view s times smaller
// uses a = 1/(4s), so its clumps shrink with it and vanish once a pixel holds many of them.
constexpr double kFullSizeTap = 0.25;
// Beyond this scale the average over where the boxes start is the closed form.
constexpr double kLargestTabledScale = 4096.0;
// A domain of its own for views smaller than the picture: their noise is not the picture's.
constexpr std::uint32_t kReducedDomain = 0x6A09E667u;

std::uint32_t Hash(std::uint32_t seed, int x, int y) {
  std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                    static_cast<std::uint32_t>(x);
  z ^= static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull;
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// Noise of mean 0 and deviation 1: the four bytes of the hash summed, nearly normal.
float UnitNoise(std::uint32_t h) {
  const int sum = static_cast<int>((h & 255u) + ((h >> 8) & 255u) + ((h >> 16) & 255u) + (h >> 24));
  return static_cast<float>((sum - 510) * (1.0 / 147.80));  // sqrt(4 * (256^2 - 1) / 12)
}

// The sum of the squared weights of a (a, 1 - 2a, a) kernel.
double TapSquares(double a) { return 2 * a * a + (1 - 2 * a) * (1 - 2 * a); }

// Along one axis: the sum of the squared weights with which the full-size noise enters the
// average over a box of `scale` pixels, averaged over where the box starts.
double BoxedKernelSquares(double scale) {
  if (!(scale > 1.0)) return TapSquares(kFullSizeTap);
  if (scale > kLargestTabledScale) return (scale - 0.75) / (scale * scale);
  constexpr int kPhases = 32;
  const int cells = static_cast<int>(std::ceil(scale)) + 1;
  std::vector<double> box(static_cast<std::size_t>(cells));
  auto weight = [&](int i) { return i >= 0 && i < cells ? box[static_cast<std::size_t>(i)] : 0.0; };
  double total = 0;
  for (int p = 0; p < kPhases; ++p) {
    const double start = (p + 0.5) / kPhases, end = start + scale;
    for (int i = 0; i < cells; ++i)
      box[static_cast<std::size_t>(i)] = std::max(0.0, std::min(i + 1.0, end) - std::max<double>(i, start)) / scale;
    for (int j = -1; j <= cells; ++j) {
      const double c = kFullSizeTap * (weight(j - 1) + weight(j + 1)) + (1 - 2 * kFullSizeTap) * weight(j);
      total += c * c;
    }
  }
  return total / kPhases;
}

// The deviation of the noise before the kernel, so that the grain averaged over the view of
// reference size has the reference deviation.
double NoiseDeviation(int fullLongSide) {
  const double scale = std::max(1.0, static_cast<double>(fullLongSide) / kGrainReferenceSide);
  return kGrainReferenceDeviation / BoxedKernelSquares(scale);
}

double Scale(int full, int view) { return view > 0 && full > view ? static_cast<double>(full) / view : 1.0; }

struct FieldPlan {
  std::uint32_t seed;
  int originX, originY;
  double tapX, tapY;  // the kernel's outer weight along each axis
  float amplitude;    // levels per unit of the kernel's output
};

FieldPlan PlanOf(const GrainView& view) {
  const int fullWidth = view.fullWidth > 0 ? view.fullWidth : view.width;
  const int fullHeight = view.fullHeight > 0 ? view.fullHeight : view.height;
  const int longSide = std::max(fullWidth, fullHeight);
  FieldPlan plan{};
  if (view.fullSizePart || (view.width >= fullWidth && view.height >= fullHeight)) {
    // The picture's own grain at its own pixels.
    plan.seed = view.seed;
    if (view.fullSizePart) plan.originX = view.originX, plan.originY = view.originY;
    plan.tapX = plan.tapY = kFullSizeTap;
    plan.amplitude = static_cast<float>(NoiseDeviation(longSide));
    return plan;
  }
  const double scaleX = Scale(fullWidth, view.width), scaleY = Scale(fullHeight, view.height);
  plan.seed = view.seed ^ kReducedDomain;
  plan.tapX = kFullSizeTap / scaleX;
  plan.tapY = kFullSizeTap / scaleY;
  const double unit = std::sqrt(TapSquares(plan.tapX) * TapSquares(plan.tapY));
  plan.amplitude = static_cast<float>(AveragedGrainDeviation(longSide, scaleX, scaleY) / unit);
  return plan;
}

// Rows `rows` of the grain: the kernel over the hashed noise, one row of horizontal sums per
// noise row kept in a ring of three.
void FieldRows(Bitmap& out, const FieldPlan& plan, RowRange rows) {
  const int width = out.Width(), channels = out.Channels();
  const float ax = static_cast<float>(plan.tapX), cx = 1 - 2 * ax;
  const float ay = static_cast<float>(plan.tapY), cy = 1 - 2 * ay;
  std::vector<float> noise(static_cast<std::size_t>(width) + 2);
  std::vector<float> ring(3 * static_cast<std::size_t>(width));
  auto sumRow = [&](int y, float* into) {
    const int py = plan.originY + y;
    for (int x = -1; x <= width; ++x)
      noise[static_cast<std::size_t>(x + 1)] = UnitNoise(Hash(plan.seed, plan.originX + x, py));
    for (int x = 0; x < width; ++x) {
      const float* n = noise.data() + x;
      into[x] = ax * (n[0] + n[2]) + cx * n[1];
    }
  };
  auto slot = [&](int y) { return ring.data() + static_cast<std::size_t>(((y % 3) + 3) % 3) * width; };
  sumRow(rows.begin - 1, slot(rows.begin - 1));
  sumRow(rows.begin, slot(rows.begin));
  for (int y = rows.begin; y < rows.end; ++y) {
    sumRow(y + 1, slot(y + 1));
    const float *above = slot(y - 1), *here = slot(y), *below = slot(y + 1);
    std::uint8_t* p = out.Row(y);
    for (int x = 0; x < width; ++x, p += channels) {
      const float v = 128.0f + plan.amplitude * (ay * (above[x] + below[x]) + cy * here[x]);
      const std::uint8_t level = FastToByteRange(v);
      for (int c = 0; c < channels; ++c) p[c] = level;
    }
  }
}

}  // namespace

GrainView GrainViewOf(const FilmGeometry& geometry, int width, int height, int originX, int originY,
                      std::uint32_t seed) {
  GrainView view;
  view.width = width;
  view.height = height;
  view.fullWidth = geometry.fullWidth > 0 ? geometry.fullWidth : width;
  view.fullHeight = geometry.fullHeight > 0 ? geometry.fullHeight : height;
  view.fullSizePart = geometry.detailEngine;
  view.originX = originX;
  view.originY = originY;
  view.seed = seed;
  return view;
}

Bitmap GrainPicture(const GrainView& view) {
  if (view.width < 1 || view.height < 1) return Bitmap();
  Bitmap out = Bitmap::Uninitialized(view.width, view.height, PixelFormat::Bgr24);
  const FieldPlan plan = PlanOf(view);
  ForEachRowBand(view.width, view.height, [&](RowRange rows) { FieldRows(out, plan, rows); });
  return out;
}

double FullSizeGrainDeviation(int fullLongSide) {
  return NoiseDeviation(fullLongSide) * BoxedKernelSquares(1.0);
}

double AveragedGrainDeviation(int fullLongSide, double scaleX, double scaleY) {
  return NoiseDeviation(fullLongSide) * std::sqrt(BoxedKernelSquares(scaleX) * BoxedKernelSquares(scaleY));
}

Bitmap GrainOverlaid(const Bitmap& working, const Bitmap& grain) {
  Bitmap overlaid = working;
  MergeLayerInto(overlaid, grain, 0, 0, 255, static_cast<int>(BlendMode::Overlay));
  return overlaid;
}

}  // namespace quintaro
