#include "editor/preview/histogram_painter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "editor/preview/raster_canvas.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

constexpr Rgb kBackground{63, 63, 63};
constexpr Rgb kFrame{100, 100, 100};
constexpr Rgb kFineGrid{79, 79, 79};
constexpr Rgb kRed{249, 66, 66};
constexpr Rgb kGreen{102, 204, 0};
constexpr Rgb kBlue{0, 128, 255};
constexpr Rgb kRedBlue{255, 62, 255};
constexpr Rgb kRedGreen{244, 244, 0};
constexpr Rgb kGreenBlue{0, 240, 240};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kIndicatorRed{255, 0, 0};
constexpr Rgb kIndicatorBlue{0, 0, 255};

// The baseline of the columns and the height a full count reaches.
constexpr int kBaseline = 126;
constexpr int kScale = 126;

// Counts of one level, wide enough for the ends' weighted sums.
struct TLevel {
  std::int64_t r = 0, g = 0, b = 0, gray = 0;
};
using TLevels = std::array<TLevel, 256>;

std::int64_t RoundCount(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

template <typename F>
void ForEachChannel(TLevel& level, F f) {
  f(level.r);
  f(level.g);
  f(level.b);
  f(level.gray);
}

TLevel LevelOf(const Histogram& h, int k) { return {h.red[k], h.green[k], h.blue[k], h.gray[k]}; }

// A count's column height, clipped to the picture (the ends and the raw indicator counts
// may exceed the scale's maximum).
int ColumnHeight(std::int64_t value, std::int64_t max) {
  const std::int64_t height = RoundCount(static_cast<double>(value) * kScale / static_cast<double>(max));
  return static_cast<int>(std::clamp<std::int64_t>(height, 0, kHistogramHeight));
}

void DrawGrid(TRasterCanvas& canvas) {
  using Style = TRasterCanvas::TPenStyle;
  const auto horizontal = [&](int y) {
    canvas.MoveTo(0, y);
    canvas.LineTo(kHistogramWidth, y);
  };
  const auto vertical = [&](int x) {
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, kHistogramHeight);
  };
  canvas.SetPen(kFrame, Style::Dot);
  horizontal(66);
  for (int x : {64, 128, 192}) vertical(x);
  canvas.SetPen(kFineGrid, Style::Dot);
  for (int y : {34, 98}) horizontal(y);
  for (int x : {32, 96, 160, 224}) vertical(x);
  canvas.SetPen(kFrame, Style::Solid);
}

// The scale: the largest grey count of the levels 1..254, else of level 0, else of 255.
std::int64_t ScaleMaximum(const Histogram& h) {
  std::int64_t max = *std::max_element(h.gray.begin() + 1, h.gray.begin() + 255);
  if (max == 0) max = h.gray[0];
  if (max == 0) max = h.gray[255];
  return max;
}

// The counts as they are drawn: the ends weighted with their neighbours, every interior
// column showing the level below it, empty levels filled with half their left neighbour,
// then three smoothing passes in place.
TLevels SmoothedLevels(const Histogram& h) {
  TLevels s;
  const TLevel h0 = LevelOf(h, 0), h1 = LevelOf(h, 1), h254 = LevelOf(h, 254), h255 = LevelOf(h, 255);
  const auto end = [](std::int64_t own, std::int64_t next) { return RoundCount(0.67 * own + 0.33 * next); };
  s[0] = {end(h0.r, h1.r), end(h0.g, h1.g), end(h0.b, h1.b), end(h0.gray, h1.gray)};
  s[255] = {end(h255.r, h254.r), end(h255.g, h254.g), end(h255.b, h254.b), end(h255.gray, h254.gray)};
  for (int k = 1; k <= 254; ++k) s[k] = LevelOf(h, k - 1);
  for (int k = 1; k <= 253; ++k) {
    const TLevel& left = s[k - 1];
    TLevel& level = s[k];
    if (level.r == 0) level.r = left.r / 2;
    if (level.g == 0) level.g = left.g / 2;
    if (level.b == 0) level.b = left.b / 2;
    if (level.gray == 0) level.gray = left.gray / 2;
  }
  for (int pass = 0; pass < 3; ++pass) {
    for (int j = 1; j <= 254; ++j) {
      const TLevel& left = s[j - 1];
      const TLevel& right = s[j + 1];
      TLevel& level = s[j];
      const auto smooth = [](std::int64_t l, std::int64_t c, std::int64_t r) {
        return RoundCount(0.25 * static_cast<double>(l) + 0.5 * static_cast<double>(c) +
                          0.25 * static_cast<double>(r));
      };
      level = {smooth(left.r, level.r, right.r), smooth(left.g, level.g, right.g), smooth(left.b, level.b, right.b),
               smooth(left.gray, level.gray, right.gray)};
    }
  }
  return s;
}

// One column: the top channel's colour up to the largest count, the mixed colour of two
// channels up to the middle one, white where all three reach (as three lines drawn from the
// baseline up, the largest first; each pixel is written once).
void DrawColumn(Bitmap& picture, int x, const TLevel& level, std::int64_t max) {
  if (x >= picture.Width()) return;
  const std::int64_t r = level.r, g = level.g, b = level.b;
  const std::int64_t lo = std::min({r, g, b}), hi = std::max({r, g, b});
  std::int64_t mid = 0;
  Rgb midColour = kWhite, topColour = kWhite;
  if (lo < r && r < hi) mid = r, midColour = kRed;
  if (lo < g && g < hi) mid = g, midColour = kGreen;
  if (lo < b && b < hi) mid = b, midColour = kBlue;
  // Each test in turn; when two channels tie for the top, the later one decides.
  if (hi == r) {
    topColour = kRed;
    if (midColour == kBlue) midColour = kRedBlue;
    if (midColour == kGreen) midColour = kRedGreen;
  }
  if (hi == g) {
    topColour = kGreen;
    if (midColour == kBlue) midColour = kGreenBlue;
    if (midColour == kRed) midColour = kRedGreen;
  }
  if (hi == b) {
    topColour = kBlue;
    if (midColour == kGreen) midColour = kGreenBlue;
    if (midColour == kRed) midColour = kRedBlue;
  }
  // Heights in pixels from the baseline up: white below `white`, the mix below `mixed`,
  // the top colour below `top`.
  const int white = ColumnHeight(lo, max);
  const int mixed = std::max(white, ColumnHeight(mid, max));
  const int top = std::max(mixed, ColumnHeight(hi, max));
  for (int i = 0; i < top && kBaseline - i >= 0; ++i) {
    const Rgb& c = i < white ? kWhite : (i < mixed ? midColour : topColour);
    std::uint8_t* p = picture.Row(kBaseline - i) + 3 * static_cast<std::size_t>(x);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
}

void DrawIndicator(TRasterCanvas& canvas, int left, bool clipped, Rgb signal, bool showBurnedMode) {
  canvas.SetBrush(clipped ? signal : kBackground);
  canvas.SetPen(showBurnedMode ? signal : kFrame);
  canvas.Rectangle(left, 6, left + 10, 16);
}

}  // namespace

Bitmap DrawHistogram(const Histogram& histogram, bool showBurnedMode) {
  Bitmap picture(kHistogramWidth, kHistogramHeight);
  TRasterCanvas canvas(picture);
  canvas.SetBrush(kBackground);
  canvas.SetPen(kFrame);
  // The frame's rectangle fills its inside with the background too.
  canvas.Rectangle(0, 0, kHistogramWidth, kHistogramHeight);
  DrawGrid(canvas);

  const std::int64_t max = ScaleMaximum(histogram);
  if (max == 0) return picture;  // an empty histogram

  const TLevels levels = SmoothedLevels(histogram);
  // The last column falls outside the picture, as it always did.
  for (int x = 0; x <= 255; ++x) DrawColumn(picture, x, levels[x], max);

  DrawIndicator(canvas, 239, ColumnHeight(histogram.gray[255], max) > 1, kIndicatorRed, showBurnedMode);
  DrawIndicator(canvas, 6, ColumnHeight(histogram.gray[0], max) > 1, kIndicatorBlue, showBurnedMode);
  return picture;
}

TZoneView ZoneViewAt(int x) {
  if (x < 32) return TZoneView::Black;
  if (x <= 58) return TZoneView::DeepShadows;
  if (x <= 113) return TZoneView::Shadows;
  if (x <= 168) return TZoneView::Lights;
  if (x <= 191) return TZoneView::HighLights;
  return TZoneView::White;
}

}  // namespace quintaro
