#include "platform/quarter_turn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace quintaro {

namespace {

// Where destination pixel (x, y) of a turn by `quarters` counter-clockwise quarter
// turns comes from, in a source of width w and height h.
struct Mapping {
  int quarters, w, h;
  void Source(int x, int y, int& sx, int& sy) const {
    switch (quarters) {
      case 1: sx = w - 1 - y; sy = x; break;
      case 2: sx = w - 1 - x; sy = h - 1 - y; break;
      default: sx = y; sy = h - 1 - x; break;  // 3
    }
  }
};

// One plane (pixels or alpha) with `bpp` bytes a pixel, in tiles so both sides stay in
// the cache.
void TurnPlane(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst,
               std::size_t dstStride, int dstW, int dstH, int bpp, const Mapping& m) {
  constexpr int kTile = 64;
  for (int ty = 0; ty < dstH; ty += kTile)
    for (int tx = 0; tx < dstW; tx += kTile)
      for (int y = ty; y < std::min(dstH, ty + kTile); ++y) {
        std::uint8_t* d = dst + dstStride * y + static_cast<std::size_t>(tx) * bpp;
        for (int x = tx; x < std::min(dstW, tx + kTile); ++x, d += bpp) {
          int sx, sy;
          m.Source(x, y, sx, sy);
          std::memcpy(d, src + srcStride * sy + static_cast<std::size_t>(sx) * bpp, bpp);
        }
      }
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
  const Mapping m{quarters, w, h};
  TurnPlane(source.Data(), source.Stride(), out.Data(), out.Stride(), dw, dh, source.Channels(), m);
  if (source.HasAlpha()) {
    out.EnsureAlpha();
    TurnPlane(source.AlphaRow(0), static_cast<std::size_t>(w), out.AlphaRow(0),
              static_cast<std::size_t>(dw), dw, dh, 1, m);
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
