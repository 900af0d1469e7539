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

// Source pixel index of destination pixels x0..x1-1 of row y, or -1 for black. Works
// on local copies of the set-up: the byte stores of the copy loop could otherwise alias
// it and force reloads per pixel.
template <bool kAffine>
void SampleIndices(const TransformSetup& s, int y, int x0, int x1, int* index) {
  const int w = s.width, h = s.height;
  const double cx = s.cx, cy = s.cy;
  const double cosA = s.cosA, sinA = s.sinA, lens = s.lensTerm, scale = s.scaleTerm;
  const double k0 = s.keystone.m[0], k1 = s.keystone.m[1], k2 = s.keystone.m[2];
  const double k3 = s.keystone.m[3], k4 = s.keystone.m[4], k5 = s.keystone.m[5];
  const double k6 = s.keystone.m[6], k7 = s.keystone.m[7], k8 = s.keystone.m[8];
  const double sign = s.horizonSign;
  const double limitX = w - 0.5, limitY = h - 0.5;
  const double dy = y - cy;
  const double dy2 = dy * dy;
  for (int x = x0; x < x1; ++x) {
    const double dx = x - cx;
    const double f = scale + lens * (dx * dx + dy2);
    const double u = f * dx, v = f * dy;
    const double rx = u * cosA - v * sinA;
    const double ry = u * sinA + v * cosA;
    int i = -1;
    if (std::abs(rx) < kCoordinateLimit && std::abs(ry) < kCoordinateLimit) {
      const double px = RoundNear(rx) + cx;
      const double py = RoundNear(ry) + cy;
      double sx = k0 * px + k1 * py + k2;
      double sy = k3 * px + k4 * py + k5;
      bool inFront = true;
      if constexpr (!kAffine) {
        const double divisor = k6 * px + k7 * py + k8;
        inFront = divisor * sign > 0;  // not past the keystone's horizon
        sx /= divisor;
        sy /= divisor;
      }
      // -0.5 rounds to 0 and is inside; the comparisons fail for NaN.
      if (inFront && sx >= -0.5 && sx <= limitX && sy >= -0.5 && sy <= limitY) {
        const double ix = RoundNear(sx), iy = RoundNear(sy);
        if (ix >= 0 && ix < w && iy >= 0 && iy < h)
          i = static_cast<int>(iy) * w + static_cast<int>(ix);
      }
    }
    index[x - x0] = i;
  }
}

template <int kChannels, bool kAffine>
void TransformRowsImpl(const Bitmap& source, Bitmap& destination, RowRange rows,
                       const TransformSetup& s) {
  const int w = s.width;
  const bool alpha = source.HasAlpha();
  const std::uint8_t* src = source.Data();
  const std::uint8_t* srcAlpha = alpha ? source.AlphaRow(0) : nullptr;
  // Column strips, so that a rotated row reads a few source rows at a time instead of
  // pages all across the picture.
  constexpr int kStrip = 128;
  int index[kStrip];
  for (int x0 = 0; x0 < w; x0 += kStrip) {
    const int x1 = std::min(w, x0 + kStrip);
    const int n = x1 - x0;
    for (int y = rows.begin; y < rows.end; ++y) {
      SampleIndices<kAffine>(s, y, x0, x1, index);
      std::uint8_t* d = destination.Row(y) + static_cast<std::size_t>(x0) * kChannels;
      for (int i = 0; i < n; ++i, d += kChannels) {
        if (index[i] >= 0) {
          const std::uint8_t* p = src + static_cast<std::size_t>(index[i]) * kChannels;
          for (int c = 0; c < kChannels; ++c) d[c] = p[c];
        } else {
          for (int c = 0; c < kChannels; ++c) d[c] = 0;
        }
      }
      if (alpha) {
        std::uint8_t* da = destination.AlphaRow(y) + x0;
        for (int i = 0; i < n; ++i) da[i] = index[i] >= 0 ? srcAlpha[index[i]] : 0;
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
