#include "engine/geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/band_runner.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Rotated positions farther than this from the centre are black: far beyond any
// picture, and small enough for the exact rounding below.
constexpr double kCoordinateLimit = 1 << 26;

// Round half to even for |x| < 2^51, the same as RoundHalfEven (std::nearbyint in the
// default rounding mode) without a library call per pixel.
inline double RoundNear(double x) {
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  return (x + kMagic) - kMagic;
}

}  // namespace

TransformSetup PrepareTransform(int width, int height, double lensCorrection, double scale,
                                double rotation, double perspectiveCorrection) {
  TransformSetup s;
  s.width = width;
  s.height = height;
  if (width < 2 || height < 2) return s;
  const double w = width, h = height;
  s.cx = width / 2;
  s.cy = height / 2;

  const double theta = rotation * 2.0 * std::numbers::pi / 360.0;
  s.cosA = std::cos(theta);
  s.sinA = std::sin(theta);
  const double ac = std::abs(s.cosA), as = std::abs(s.sinA);
  s.fit = std::min(w / ((w - 1) * ac + (h - 1) * as), h / ((w - 1) * as + (h - 1) * ac));
  const double unit = 2.0 / std::min(w, h);
  s.lensTerm = 3.0 * lensCorrection * s.fit * unit * unit;
  s.scaleTerm = scale * s.fit;

  // The keystone quadrilateral over the source rectangle (0, 0)-(W - 1, H - 1); its right
  // edge lies at W.
  const double m = perspectiveCorrection / 100.0;
  if (m > 0) {
    const ProjectiveMap map(w - 1, h - 1, {{{-m * w, 0}, {(1 + m) * w, 0}, {w, h - 1}, {0, h - 1}}});
    s.keystone = map.Reverse();
    if (!map.ReverseValid()) return s;
  } else if (m <= 0) {
    const ProjectiveMap map(w - 1, h - 1, {{{0, 0}, {w, 0}, {(1 + m) * w, h - 1}, {-m * w, h - 1}}});
    s.keystone = map.Forward();
  } else {
    return s;  // NaN
  }
  // Points past the keystone's horizon have no place in the source.
  const auto& k = s.keystone.m;
  const double centreDivisor = k[6] * s.cx + k[7] * s.cy + k[8];
  if (!std::isfinite(centreDivisor) || centreDivisor == 0.0) return s;
  s.horizonSign = centreDivisor > 0 ? 1.0 : -1.0;
  for (double v : k)
    if (!std::isfinite(v)) return s;
  s.valid = std::isfinite(s.fit) && std::isfinite(s.lensTerm) && std::isfinite(s.scaleTerm) &&
            std::isfinite(s.cosA) && std::isfinite(s.sinA);
  return s;
}

namespace {

template <int kChannels, bool kAffine>
void TransformRowsImpl(const Bitmap& source, Bitmap& destination, RowRange rows,
                       const TransformSetup& s) {
  const int w = s.width, h = s.height;
  const double limitX = w - 0.5, limitY = h - 0.5;
  const auto& k = s.keystone.m;
  const bool alpha = source.HasAlpha();
  const std::uint8_t* src = source.Data();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* d = destination.Row(y);
    std::uint8_t* da = alpha ? destination.AlphaRow(y) : nullptr;
    const double dy = y - s.cy;
    const double dy2 = dy * dy;
    for (int x = 0; x < w; ++x, d += kChannels) {
      const double dx = x - s.cx;
      const double f = s.scaleTerm + s.lensTerm * (dx * dx + dy2);
      const double u = f * dx, v = f * dy;
      const double rx = u * s.cosA - v * s.sinA;
      const double ry = u * s.sinA + v * s.cosA;
      long index = -1;
      if (std::abs(rx) < kCoordinateLimit && std::abs(ry) < kCoordinateLimit) {
        const double px = RoundNear(rx) + s.cx;
        const double py = RoundNear(ry) + s.cy;
        double sx = k[0] * px + k[1] * py + k[2];
        double sy = k[3] * px + k[4] * py + k[5];
        bool inFront = true;
        if constexpr (!kAffine) {
          const double divisor = k[6] * px + k[7] * py + k[8];
          inFront = divisor * s.horizonSign > 0;
          sx /= divisor;
          sy /= divisor;
        }
        // -0.5 rounds to 0 and is inside; the tests fail for NaN.
        if (inFront && sx >= -0.5 && sx <= limitX && sy >= -0.5 && sy <= limitY) {
          const double ix = RoundNear(sx), iy = RoundNear(sy);
          if (ix >= 0 && ix < w && iy >= 0 && iy < h)
            index = static_cast<long>(iy) * w + static_cast<long>(ix);
        }
      }
      if (index >= 0) {
        const std::uint8_t* p = src + index * kChannels;
        if constexpr (kChannels == 3) {
          d[0] = p[0];
          d[1] = p[1];
          d[2] = p[2];
        } else {
          d[0] = p[0];
        }
        if (alpha) da[x] = source.AlphaRow(0)[index];
      } else {
        if constexpr (kChannels == 3) {
          d[0] = d[1] = d[2] = 0;
        } else {
          d[0] = 0;
        }
        if (alpha) da[x] = 0;
      }
    }
  }
}

}  // namespace

void TransformRows(const Bitmap& source, Bitmap& destination, RowRange rows,
                   const TransformSetup& setup) {
  rows.begin = std::max(rows.begin, 0);
  rows.end = std::min(rows.end, destination.Height());
  if (rows.Empty() || destination.Width() == 0) return;
  if (source.Width() != setup.width || source.Height() != setup.height ||
      destination.Width() != setup.width || destination.Height() != setup.height ||
      source.Format() != destination.Format() || source.HasAlpha() != destination.HasAlpha())
    throw ImageError("TransformRows: source, destination and set-up differ in size or format");
  if (!setup.valid) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::memset(destination.Row(y), 0, destination.Stride());
      if (destination.HasAlpha()) std::memset(destination.AlphaRow(y), 0, destination.Width());
    }
    return;
  }
  const bool affine = setup.keystone.Affine();
  if (source.IsGray()) {
    if (affine) TransformRowsImpl<1, true>(source, destination, rows, setup);
    else TransformRowsImpl<1, false>(source, destination, rows, setup);
  } else {
    if (affine) TransformRowsImpl<3, true>(source, destination, rows, setup);
    else TransformRowsImpl<3, false>(source, destination, rows, setup);
  }
}

void ThreadedTransform(Bitmap& bitmap, double lensCorrection, double scale, double rotation,
                       double perspectiveCorrection) {
  if (bitmap.Width() < 2 || bitmap.Height() < 2) return;
  const TransformSetup setup = PrepareTransform(bitmap.Width(), bitmap.Height(), lensCorrection,
                                                scale, rotation, perspectiveCorrection);
  Bitmap destination = Bitmap::Uninitialized(bitmap.Width(), bitmap.Height(), bitmap.Format());
  if (bitmap.HasAlpha()) destination.EnsureAlpha();
  RunStageBands(bitmap.Height(),
                [&](RowRange rows) { TransformRows(bitmap, destination, rows, setup); });
  bitmap = std::move(destination);
}

PixelPoint LensCorrectionCropPoint(const Bitmap& bitmap, double lensCorrection, double scale) {
  if (bitmap.Empty()) return {};
  const int cx = bitmap.Width() / 2, cy = bitmap.Height() / 2;
  const double unit = 2.0 / std::min(bitmap.Width(), bitmap.Height());
  const double d = scale + 3.0 * lensCorrection * (double(cx) * cx + double(cy) * cy) * unit * unit;
  constexpr int kLimit = 1 << 29;
  return {cx + RoundToIntClamped(-cx * d, -kLimit, kLimit),
          cy + RoundToIntClamped(-cy * d, -kLimit, kLimit)};
}

}  // namespace quintaro
