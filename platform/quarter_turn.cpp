#include "platform/quarter_turn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/band_runner.h"

namespace quintaro {

namespace {

constexpr int kTile = 64;  // destination pixels each way kept in the cache together

// Where destination row y of a turn by `quarters` counter-clockwise quarter turns starts in
// a source of width w and height h, and how far the source moves for each pixel along it.
struct Walk {
  std::ptrdiff_t start, step;
};
Walk RowWalk(int quarters, int y, int w, int h, std::ptrdiff_t stride, int bpp) {
  switch (quarters) {
    case 1: return {static_cast<std::ptrdiff_t>(w - 1 - y) * bpp, stride};         // (w-1-y, x)
    case 2: return {(h - 1 - y) * stride + static_cast<std::ptrdiff_t>(w - 1) * bpp, -bpp};  // (w-1-x, h-1-y)
    default: return {(h - 1) * stride + static_cast<std::ptrdiff_t>(y) * bpp, -stride};       // (y, h-1-x)
  }
}

// Destination rows [y0, y1) of one plane (pixels or alpha) with Bpp bytes a pixel, in columns of
// tiles so both sides stay in the cache.
template <int Bpp>
void TurnRows(const std::uint8_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst, std::size_t dstStride,
              int dstW, int y0, int y1, int quarters, int w, int h) {
  for (int tx = 0; tx < dstW; tx += kTile) {
    const int x1 = std::min(dstW, tx + kTile);
    for (int y = y0; y < y1; ++y) {
      const Walk walk = RowWalk(quarters, y, w, h, srcStride, Bpp);
      const std::uint8_t* s = src + walk.start;
      std::uint8_t* d = dst + dstStride * y;
      // Indexed from the row's start, so no pointer ever steps outside the picture.
      for (int x = tx; x < x1; ++x) std::memcpy(d + static_cast<std::size_t>(x) * Bpp, s + walk.step * x, Bpp);
    }
  }
}

// One plane, its rows of tiles split over the processors.
void TurnPlane(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst, std::size_t dstStride, int dstW,
               int dstH, int bpp, int quarters, int w, int h) {
  const int tileRows = (dstH + kTile - 1) / kTile;
  RunChunksOnEveryProcessor(tileRows, 4, [&](int begin, int end) {
    const int y0 = begin * kTile, y1 = std::min(dstH, end * kTile);
    const auto stride = static_cast<std::ptrdiff_t>(srcStride);
    if (bpp == 3)
      TurnRows<3>(src, stride, dst, dstStride, dstW, y0, y1, quarters, w, h);
    else
      TurnRows<1>(src, stride, dst, dstStride, dstW, y0, y1, quarters, w, h);
  });
}

}  // namespace

Bitmap QuarterTurn(const Bitmap& source, int degrees) {
  if (degrees % 90 != 0)
    throw ImageError("QuarterTurn: " + std::to_string(degrees) + " degrees is not a quarter turn");
  const int quarters = ((degrees / 90) % 4 + 4) % 4;
  if (quarters == 0) return source;
  const int w = source.Width(), h = source.Height();
  const bool swap = quarters != 2;
  const int dw = swap ? h : w, dh = swap ? w : h;
  Bitmap out = Bitmap::Uninitialized(dw, dh, source.Format());
  if (out.Empty()) return out;
  TurnPlane(source.Data(), source.Stride(), out.Data(), out.Stride(), dw, dh, source.Channels(), quarters, w, h);
  if (source.HasAlpha()) {
    out.EnsureAlpha();
    TurnPlane(source.AlphaRow(0), static_cast<std::size_t>(w), out.AlphaRow(0), static_cast<std::size_t>(dw), dw, dh, 1,
              quarters, w, h);
  }
  return out;
}

namespace {

// Left and right exchanged, alpha with the pixels.
void MirrorInPlace(Bitmap& bitmap) {
  const int w = bitmap.Width(), bpp = bitmap.Channels();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int l = 0, r = w - 1; l < r; ++l, --r)
      std::swap_ranges(row + l * bpp, row + (l + 1) * bpp, row + r * bpp);
    if (bitmap.HasAlpha()) std::reverse(bitmap.AlphaRow(y), bitmap.AlphaRow(y) + w);
  }
}

}  // namespace

Bitmap UprightForExifOrientation(const Bitmap& stored, int orientation) {
  // Per tag value: the counter-clockwise turn, then whether to mirror.
  struct Step {
    int degrees;
    bool mirror;
  };
  static constexpr Step kSteps[9] = {{0, false},  {0, false},   {0, true},   {180, false}, {180, true},
                                     {270, true}, {270, false}, {90, true},  {90, false}};
  const Step step = orientation >= 1 && orientation <= 8 ? kSteps[orientation] : kSteps[0];
  Bitmap upright = QuarterTurn(stored, step.degrees);
  if (step.mirror) MirrorInPlace(upright);
  return upright;
}

QuarterTurnSplit SplitQuarterTurns(double degrees) {
  if (!std::isfinite(degrees)) return {0, degrees};
  const double a = std::fmod(degrees, 360.0);
  const double q = std::ceil(a / 90.0 - 0.5);  // rest in (-45, 45]
  const int quarters = ((static_cast<int>(q) % 4) + 4) % 4;
  return {quarters * 90, a - q * 90.0};
}

}  // namespace quintaro
