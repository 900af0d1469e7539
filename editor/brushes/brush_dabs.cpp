#include "editor/brushes/brush_dabs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/brushes/dab_rows.h"
#include "editor/brushes/dab_stamp.h"
#include "editor/brushes/dab_tables.h"
#include "editor/brushes/kept_per_thread.h"
#include "editor/brushes/paint_rows.h"
#include "platform/band_runner.h"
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

// Rounds half to even like RoundHalfEven for |v| < 2^51, inline: adding and taking away
// 1.5 x 2^52 leaves the value rounded in the default rounding mode (the compiler keeps the
// two steps: without fast-math it may not fold them).
inline double RoundInline(double v) {
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

std::uint8_t ToMaskValue(double n) { return static_cast<std::uint8_t>(std::min(255.0, RoundInline(n))); }

// The one or two rows at distance dy from the centre row y that lie inside the square.
template <typename Row>
void ForRowsAt(const TSquare& sq, int y, int dy, Row row) {
  if (y - dy >= sq.y0 && y - dy <= sq.y1) row(y - dy);
  if (dy > 0 && y + dy >= sq.y0 && y + dy <= sq.y1) row(y + dy);
}

// A dab this wide or wider splits its rows over the band runner: below it the hand-off to
// the threads costs more than they save. The preview's merge splits its rectangle from about
// the same size, so a wide dab finds the mask rows it writes spread over the threads already.
constexpr int kBandedFromRadius = 250;

// The row distances from the centre row y that have a row inside the square: near..far.
struct TDistances {
  int near, far;
};

TDistances RowDistances(const TSquare& sq, int y) {
  return {y < sq.y0 ? sq.y0 - y : (y > sq.y1 ? y - sq.y1 : 0), std::max(std::abs(sq.y0 - y), std::abs(sq.y1 - y))};
}

// Runs `rows(begin, end)` over first..last (mask rows or row distances): inline, or for a wide
// dab in chunks taken by this thread and the band runner's workers as they come free (on a
// busy machine this thread does not wait for a worker that starts late). Each item touches
// only its own one or two mask rows, so the split never changes a byte.
template <typename Rows>
void SplitRange(int first, int last, int radius, Rows rows) {
  const int count = last - first + 1;
  if (radius < kBandedFromRadius) {
    rows(first, last + 1);
    return;
  }
  RunChunksOnEveryProcessor(count, 8, [&](int begin, int end) { rows(first + begin, first + end); });
}

// Calls row(yy, dy, from, count, first) for every mask row yy of the dab's circle inside the
// square: its columns from..from + count - 1, dy its distance from the centre row and `first`
// where `from` stands in the circle's table row dy. The rows above and below share dy.
template <typename Row>
void ForEachCircleRow(const TCircleRows& circle, const TSquare& sq, int x, int y, Row row) {
  const TDistances d = RowDistances(sq, y);
  SplitRange(d.near, d.far, circle.Radius(), [&](int begin, int end) {
    for (int dy = begin; dy < end; ++dy) {
      const int span = circle.Span(dy);
      if (span < 0) continue;
      const int from = std::max(sq.x0, x - span), to = std::min(sq.x1, x + span);
      if (to < from) continue;
      const auto first = static_cast<std::size_t>(from - (x - span));
      ForRowsAt(sq, y, dy, [&](int yy) { row(yy, dy, from, to - from + 1, first); });
    }
  });
}

// Blur painting moves each pixel toward the blurred mask by t = d^2 / R^2; t and 1 - t come
// from the radius's table, the row loop only mixes.
void BlurDab(Bitmap& mask, const Bitmap& blured, const TSquare& sq, int x, int y, int radius) {
  if (blured.Width() != mask.Width() || blured.Height() != mask.Height() || !blured.IsGray()) return;
  const TBlurTable& table = BlurTableFor(radius);
  ForEachCircleRow(table, sq, x, y, [&](int yy, int dy, int from, int count, std::size_t first) {
    BlurRow(mask.Row(yy) + from, blured.Row(yy) + from, table.Keep(dy) + first, table.T(dy) + first, count);
  });
}

// The stamps of this thread's last brushes, newest first: a stroke lays many dabs with the
// same brush, so each is built once per change of radius, strength or kind.
enum class TStampKind { FullFlow, SoftErase, HardErase };

struct TStampKey {
  TStampKind Kind;
  int Radius;
  int Strength;
  bool operator==(const TStampKey&) const = default;
};

const TDabStamp& CachedStamp(const TStampKey& key, bool inclusive, std::uint8_t outside,
                             const std::function<int(long long)>& value) {
  return KeptPerThread<TStampKey, TDabStamp, 3>(
      key, [&] { return TDabStamp(key.Radius, inclusive, outside, value); });
}

// Full flow over the full tone range: the dab's value at squared distance d2, as the paint row
// works it out with a weight of 1.
const TDabStamp& FullFlowStamp(int radius, int strength) {
  const double q = 400.0 / radius, w = strength / 255.0;
  return CachedStamp({TStampKind::FullFlow, radius, strength}, false, 0, [q, w](long long d2) {
    const double f = 400 - std::sqrt(static_cast<double>(d2)) * q;
    const double n = std::min(f, 255.0) * w * 1.0;
    return static_cast<int>(std::min(255.0, RoundInline(n)));
  });
}

// An erase dab lowers a pixel to round(max(d * 512 / R - 255, floor)), which is the larger of
// the rounded distance term (the stamp) and the rounded floor; 255 and above never lower.
const TDabStamp& EraseStamp(int radius, bool hard) {
  if (hard) return CachedStamp({TStampKind::HardErase, radius, 0}, true, 255, [](long long) { return 0; });
  const double scale = 512.0 / radius;
  return CachedStamp({TStampKind::SoftErase, radius, 0}, true, 255, [scale](long long d2) {
    return static_cast<int>(std::clamp(RoundInline(std::sqrt(static_cast<double>(d2)) * scale - 255), 0.0, 255.0));
  });
}

// Each tone's floor as a byte per range key, 255 where the colour test fails (nothing lowered).
std::array<std::uint8_t, 256> FloorByKey(const TToneTable& tones, TColourRange colour) {
  std::array<std::uint8_t, 256> table;
  table.fill(255);
  for (int key = 0; key < 256; ++key) {
    const int v = key & ~kSkinBit;
    if (v < 100 && PassesColourTestByKey(colour, static_cast<std::uint8_t>(key)))
      table[key] = ToMaskValue(std::max(0.0, tones.Floor[v]));
  }
  return table;
}

bool AllWeightsOne(const TToneTable& tones) {
  return std::all_of(tones.Weight.begin(), tones.Weight.end(), [](double u) { return u == 1.0; });
}

bool AllFloorsZero(const TToneTable& tones) {
  return std::all_of(tones.Floor.begin(), tones.Floor.end(), [](double f) { return f <= 0.0; });
}

// Lays the stamp's rows over the square onto the mask where the colour test passes.
void LayStamp(Bitmap& mask, const TBrushSource& source, const TDabStamp& stamp, TStampOp op, TColourRange colour,
              const TSquare& sq, int x, int y) {
  const int count = sq.x1 - sq.x0 + 1;
  const int column = sq.x0 - (x - stamp.Radius());
  SplitRange(sq.y0, sq.y1, stamp.Radius(), [&](int begin, int end) {
    for (int yy = begin; yy < end; ++yy)
      StampRow(op, colour, mask.Row(yy) + sq.x0, stamp.Row(yy - y) + column, source.RangeKeyRow(yy) + sq.x0, count);
  });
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

  const int strength = std::clamp(brush.Strength, 0, 255);
  if (!brush.EdgeSensitive && !brush.LowerFlow && AllWeightsOne(tones)) {
    LayStamp(mask, source, FullFlowStamp(r, strength), TStampOp::Raise, brush.Colour, sq, x, y);
    return;
  }

  const TBrushColour ref = BrushColourOf(reference.Colour);
  const double pressure = std::isnan(brush.Pressure) ? 1.0 : std::clamp(brush.Pressure, 0.0, 1.0);
  const TPaintTerms terms = MakePaintTerms(strength, brush.PenDown ? pressure / 50 + 0.005 : 0.01, ref, tones);
  const TPaintWay way{brush.EdgeSensitive, brush.LowerFlow, brush.Colour};
  const TFallTable& table = FallTableFor(r);
  ForEachCircleRow(table, sq, x, y, [&](int yy, int dy, int from, int count, std::size_t first) {
    PaintRow(way, mask.Row(yy) + from, source.HueRow(yy) + from, source.BrightnessRow(yy) + from,
             table.Row(dy) + first, count, terms);
  });
}

void EraseDab(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour, bool hard,
              int x, int y, int radius) {
  if (!SameSize(mask, source)) return;
  radius = std::max(1, radius);
  const TSquare sq = ClippedSquare(x, y, radius, mask.Width(), mask.Height());
  if (sq.Empty()) return;
  const TDabStamp& stamp = EraseStamp(radius, hard);
  if (hard || AllFloorsZero(tones)) {
    LayStamp(mask, source, stamp, TStampOp::Lower, colour, sq, x, y);
    return;
  }
  const std::array<std::uint8_t, 256> floor = FloorByKey(tones, colour);
  const int count = sq.x1 - sq.x0 + 1;
  const int column = sq.x0 - (x - radius);
  SplitRange(sq.y0, sq.y1, radius, [&](int begin, int end) {
    for (int yy = begin; yy < end; ++yy)
      LowerRowAboveFloor(mask.Row(yy) + sq.x0, stamp.Row(yy - y) + column, source.RangeKeyRow(yy) + sq.x0,
                         floor.data(), count);
  });
}

// The range test and the floor are one table over the range keys, so the row loop only looks
// up and takes the smaller.
void ClearMaskInRange(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour) {
  if (!SameSize(mask, source)) return;
  const std::array<std::uint8_t, 256> floor = FloorByKey(tones, colour);
  const int width = mask.Width();
  for (int yy = 0; yy < mask.Height(); ++yy) LowerRowByKey(mask.Row(yy), source.RangeKeyRow(yy), floor.data(), width);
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
