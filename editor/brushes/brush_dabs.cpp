#include "editor/brushes/brush_dabs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/numeric.h"

namespace quintaro {

namespace {

struct TSquare {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
};

TSquare ClippedSquare(int x, int y, int radius, int width, int height) {
  return {std::max(0, x - radius), std::max(0, y - radius), std::min(width - 1, x + radius),
          std::min(height - 1, y + radius)};
}

bool SameSize(const Bitmap& mask, const TBrushSource& source) {
  return mask.IsGray() && source.Width() == mask.Width() && source.Height() == mask.Height();
}

// 1 - sqrt(C / 255): how much a lower-flow dab still adds to a pixel at C.
const std::array<double, 256>& FlowRoom() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = 1 - std::sqrt(c / 255.0);
    return t;
  }();
  return table;
}

// Rounds half to even like RoundHalfEven for |v| < 2^51, inline: adding and taking away
// 1.5 x 2^52 leaves the value rounded in the default rounding mode (the compiler keeps the
// two steps: without fast-math it may not fold them).
inline double RoundInline(double v) {
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

std::uint8_t ToMaskValue(double n) { return static_cast<std::uint8_t>(std::min(255.0, RoundInline(n))); }

// The columns of row dy whose distance from the centre is below (or, `inclusive`, at most)
// the radius: |dx| <= span.
int CircleSpan(int dy, int radius, bool inclusive) {
  const long long room = static_cast<long long>(radius) * radius - static_cast<long long>(dy) * dy;
  if (room < 0) return -1;
  int span = static_cast<int>(std::sqrt(static_cast<double>(room)));
  while (static_cast<long long>(span + 1) * (span + 1) <= room) ++span;
  while (static_cast<long long>(span) * span > room) --span;
  if (!inclusive && static_cast<long long>(span) * span == room) --span;
  return span;
}

void BlurDab(Bitmap& mask, const Bitmap& blured, const TSquare& sq, int x, int y, int radius) {
  if (blured.Width() != mask.Width() || blured.Height() != mask.Height() || !blured.IsGray()) return;
  const double r2 = static_cast<double>(radius) * radius;
  for (int yy = sq.y0; yy <= sq.y1; ++yy) {
    std::uint8_t* m = mask.Row(yy);
    const std::uint8_t* b = blured.Row(yy);
    const double dy2 = static_cast<double>(yy - y) * (yy - y);
    const int span = CircleSpan(yy - y, radius, false);
    for (int xx = std::max(sq.x0, x - span), end = std::min(sq.x1, x + span); xx <= end; ++xx) {
      const double d2 = static_cast<double>(xx - x) * (xx - x) + dy2;
      const double t = d2 / r2;
      m[xx] = ToMaskValue((1 - t) * b[xx] + t * m[xx]);
    }
  }
}

// What every pixel of a paint dab shares, worked out once per dab.
struct TPaintTerms {
  int x = 0;             // the dab's centre column
  double q = 0;          // 400 / R
  double w = 0;          // S / 255
  double k = 0;          // the lower flow's step
  int refHue = 0, refBrightness = 0;
  const double* weight = nullptr;  // tone weight per brightness
  const double* room = nullptr;    // FlowRoom()
};

// The columns from..to of one row of a paint dab, dy2 the row's squared distance from the
// centre. Each way of painting is its own loop, so no pixel asks which way it is.
template <bool kEdgeSensitive, bool kLowerFlow, TColourRange kRange>
void PaintRow(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright, int from, int to, double dy2,
              const TPaintTerms& p) {
  for (int xx = from; xx <= to; ++xx) {
    if (!PassesColourTest(kRange, hue[xx])) continue;
    const double d2 = static_cast<double>(xx - p.x) * (xx - p.x) + dy2;
    const double u = p.weight[bright[xx]];
    const int c = m[xx];
    double n;
    if constexpr (kEdgeSensitive) {
      const int dh = std::abs(p.refHue - hue[xx]);
      if (dh >= 30) continue;
      const double e = (30 - dh) * 0.03333333 * (30 - std::abs(p.refBrightness - bright[xx])) * 0.03333333;
      const double f = 400 - std::sqrt(d2) * p.q;
      n = kLowerFlow ? std::min(c + u * p.k * f * e * p.w, 255 * p.w) : std::min(f * e, 255.0) * p.w * u;
    } else {
      const double f = 400 - std::sqrt(d2) * p.q;
      n = kLowerFlow ? std::min(c + u * p.room[c] * p.k * p.w * f, 255 * p.w * std::min(1.0, f / 256))
                     : std::min(f, 255.0) * p.w * u;
    }
    // round(n) > c exactly when n > c and the rounded value is above c.
    const int v = static_cast<int>(std::min(255.0, RoundInline(n)));
    m[xx] = static_cast<std::uint8_t>(v > c ? v : c);
  }
}

using TPaintRow = void (*)(std::uint8_t*, const std::uint16_t*, const std::uint8_t*, int, int, double,
                           const TPaintTerms&);

template <bool kEdgeSensitive, bool kLowerFlow>
TPaintRow PaintRowFor(TColourRange range) {
  switch (range) {
    case TColourRange::SkinColors: return &PaintRow<kEdgeSensitive, kLowerFlow, TColourRange::SkinColors>;
    case TColourRange::ExceptSkinColors:
      return &PaintRow<kEdgeSensitive, kLowerFlow, TColourRange::ExceptSkinColors>;
    case TColourRange::AllColors: break;
  }
  return &PaintRow<kEdgeSensitive, kLowerFlow, TColourRange::AllColors>;
}

TPaintRow PaintRowFor(bool edgeSensitive, bool lowerFlow, TColourRange range) {
  if (edgeSensitive) return lowerFlow ? PaintRowFor<true, true>(range) : PaintRowFor<true, false>(range);
  return lowerFlow ? PaintRowFor<false, true>(range) : PaintRowFor<false, false>(range);
}

// The columns from..to of one row of an erase dab round column x; a hard erase sets every
// pixel that passes the colour test to 0.
template <bool kHard, TColourRange kRange>
void EraseRow(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright, int from, int to, int x,
              double dy2, double scale, const double* floor) {
  for (int xx = from; xx <= to; ++xx) {
    if (!PassesColourTest(kRange, hue[xx])) continue;
    if constexpr (kHard) {
      m[xx] = 0;
    } else {
      const double d2 = static_cast<double>(xx - x) * (xx - x) + dy2;
      const double v = RoundInline(std::max(std::sqrt(d2) * scale - 255, floor[bright[xx]]));
      if (v < m[xx]) m[xx] = static_cast<std::uint8_t>(std::max(0.0, v));
    }
  }
}

using TEraseRow = void (*)(std::uint8_t*, const std::uint16_t*, const std::uint8_t*, int, int, int, double, double,
                           const double*);

template <bool kHard>
TEraseRow EraseRowFor(TColourRange range) {
  switch (range) {
    case TColourRange::SkinColors: return &EraseRow<kHard, TColourRange::SkinColors>;
    case TColourRange::ExceptSkinColors: return &EraseRow<kHard, TColourRange::ExceptSkinColors>;
    case TColourRange::AllColors: break;
  }
  return &EraseRow<kHard, TColourRange::AllColors>;
}

TEraseRow EraseRowFor(bool hard, TColourRange range) {
  return hard ? EraseRowFor<true>(range) : EraseRowFor<false>(range);
}

}  // namespace

int PenRadius(int radius, bool penDown, double pressure) {
  if (penDown) {
    const double p = std::isnan(pressure) ? 1.0 : std::clamp(pressure, 0.0, 1.0);
    radius = static_cast<int>(RoundHalfEven((p * 0.75 + 0.25) * radius));
  }
  return std::max(1, radius);
}

void PaintDab(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, const TDabBrush& brush,
              TDabReference& reference, int x, int y, int radius) {
  if (!SameSize(mask, source)) return;
  const int r = PenRadius(radius, brush.PenDown, brush.Pressure);
  const TSquare sq = ClippedSquare(x, y, r, mask.Width(), mask.Height());
  if (brush.BlurPainting) {
    if (brush.BluredMask && !sq.Empty()) BlurDab(mask, *brush.BluredMask, sq, x, y, r);
    return;
  }
  if (!reference.Held) reference.Colour = source.ColourNear(x, y);
  if (sq.Empty()) return;

  const TBrushColour ref = BrushColourOf(reference.Colour);
  const double pressure = std::isnan(brush.Pressure) ? 1.0 : std::clamp(brush.Pressure, 0.0, 1.0);
  TPaintTerms terms;
  terms.x = x;
  terms.q = 400.0 / r;
  terms.w = std::clamp(brush.Strength, 0, 255) / 255.0;
  terms.k = brush.PenDown ? pressure / 50 + 0.005 : 0.01;
  terms.refHue = ref.Hue;
  terms.refBrightness = ref.Brightness;
  terms.weight = tones.Weight.data();
  terms.room = FlowRoom().data();
  const TPaintRow row = PaintRowFor(brush.EdgeSensitive, brush.LowerFlow, brush.Colour);

  for (int yy = sq.y0; yy <= sq.y1; ++yy) {
    const double dy2 = static_cast<double>(yy - y) * (yy - y);
    // Outside the circle F is not positive: no way of painting raises a pixel there.
    const int span = CircleSpan(yy - y, r, false);
    row(mask.Row(yy), source.HueRow(yy), source.BrightnessRow(yy), std::max(sq.x0, x - span),
        std::min(sq.x1, x + span), dy2, terms);
  }
}

void EraseDab(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour, bool hard,
              int x, int y, int radius) {
  if (!SameSize(mask, source)) return;
  radius = std::max(1, radius);
  const TSquare sq = ClippedSquare(x, y, radius, mask.Width(), mask.Height());
  const double scale = 512.0 / radius;
  const TEraseRow row = EraseRowFor(hard, colour);
  for (int yy = sq.y0; yy <= sq.y1; ++yy) {
    const double dy2 = static_cast<double>(yy - y) * (yy - y);
    const int span = CircleSpan(yy - y, radius, true);
    row(mask.Row(yy), source.HueRow(yy), source.BrightnessRow(yy), std::max(sq.x0, x - span),
        std::min(sq.x1, x + span), x, dy2, scale, tones.Floor.data());
  }
}

namespace {

// One row of ClearMaskInRange: each pixel that passes the colour test is lowered to its
// floor; the test is chosen once per call, so the row has no branch.
template <TColourRange kRange>
void LowerRowToFloor(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright, int width,
                     const std::uint8_t* floor) {
  for (int xx = 0; xx < width; ++xx) {
    const std::uint8_t c = m[xx];
    const std::uint8_t lowered = std::min(c, floor[bright[xx]]);
    m[xx] = PassesColourTest(kRange, hue[xx]) ? lowered : c;
  }
}

template <TColourRange kRange>
void LowerMaskToFloor(Bitmap& mask, const TBrushSource& source, const std::uint8_t* floor) {
  const int width = mask.Width();
  for (int yy = 0; yy < mask.Height(); ++yy)
    LowerRowToFloor<kRange>(mask.Row(yy), source.HueRow(yy), source.BrightnessRow(yy), width, floor);
}

}  // namespace

void ClearMaskInRange(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour) {
  if (!SameSize(mask, source)) return;
  std::array<std::uint8_t, 100> floor{};
  for (int v = 0; v < 100; ++v) floor[v] = ToMaskValue(std::max(0.0, tones.Floor[v]));
  switch (colour) {
    case TColourRange::AllColors:
      LowerMaskToFloor<TColourRange::AllColors>(mask, source, floor.data());
      break;
    case TColourRange::SkinColors:
      LowerMaskToFloor<TColourRange::SkinColors>(mask, source, floor.data());
      break;
    case TColourRange::ExceptSkinColors:
      LowerMaskToFloor<TColourRange::ExceptSkinColors>(mask, source, floor.data());
      break;
  }
}

void ForEachStrokeDab(int priorX, int priorY, int x, int y, int radius, const std::function<void(int, int)>& dab) {
  if (priorX == -1) {
    dab(x, y);
    return;
  }
  radius = std::max(1, radius);
  const int dx = x - priorX, dy = y - priorY;
  const int n = std::max({std::abs(static_cast<int>(RoundHalfEven(3.0 * dx / radius))),
                          std::abs(static_cast<int>(RoundHalfEven(3.0 * dy / radius))), 1});
  for (int i = 1; i <= n; ++i)
    dab(priorX + static_cast<int>(RoundHalfEven(static_cast<double>(dx) * i / n)),
        priorY + static_cast<int>(RoundHalfEven(static_cast<double>(dy) * i / n)));
}

Rect DabDirtyRect(int x, int y, int priorX, int priorY, int radius, int width, int height) {
  Rect r{x - radius, y - radius, x + radius, y + radius};
  if (priorX != -1) {
    r.left = std::min(r.left, priorX - radius);
    r.top = std::min(r.top, priorY - radius);
    r.right = std::max(r.right, priorX + radius);
    r.bottom = std::max(r.bottom, priorY + radius);
  }
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width - 1);
  r.bottom = std::min(r.bottom, height - 1);
  if (r.Empty()) return Rect{};
  return r;
}

TViewPoint MaskPixelOf(TViewPoint point, bool zoomedIn, const TViewRect& pictureRect, int maskWidth, int maskHeight) {
  if (zoomedIn) return point;
  if (pictureRect.Width() <= 0 || pictureRect.Height() <= 0) return {point.X - pictureRect.Left, point.Y - pictureRect.Top};
  return {static_cast<int>(RoundHalfEven(static_cast<double>(point.X - pictureRect.Left) * maskWidth / pictureRect.Width())),
          static_cast<int>(RoundHalfEven(static_cast<double>(point.Y - pictureRect.Top) * maskHeight / pictureRect.Height()))};
}

}  // namespace quintaro
