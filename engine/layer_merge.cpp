#include "engine/layer_merge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/masked_merge_row.h"
#include "engine/thread_runner.h"
#include "platform/band_runner.h"
#include "platform/bands.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

void CheckColour(const Bitmap& b, const char* role, const char* operation) {
  if (b.IsGray())
    throw ImageError(std::string(operation) + ": the " + role + " must be a colour bitmap");
}

void CheckCovers(const Bitmap& top, const Bitmap& b, const char* role, const char* operation) {
  if (b.Width() < top.Width() || b.Height() < top.Height())
    throw ImageError(std::string(operation) + ": the " + role + " (" + std::to_string(b.Width()) +
                     "x" + std::to_string(b.Height()) + ") is smaller than the top layer (" +
                     std::to_string(top.Width()) + "x" + std::to_string(top.Height()) + ")");
}

void CheckImages(const char* operation, const Bitmap& top, const Bitmap* background,
                 const Bitmap* mask, const Bitmap& output) {
  CheckColour(top, "top layer", operation);
  CheckColour(output, "output", operation);
  CheckCovers(top, output, "output", operation);
  if (background) {
    CheckColour(*background, "background layer", operation);
    CheckCovers(top, *background, "background layer", operation);
  }
  if (mask) CheckCovers(top, *mask, "mask", operation);
}

// The mask as 8-bit grey: the caller's when it already is, else a grey copy in `converted`.
const Bitmap& GreyMask(const Bitmap& mask, std::optional<Bitmap>& converted) {
  if (mask.IsGray()) return mask;
  converted.emplace(ToGray(mask));
  return *converted;
}

// The pixels a rectangle form works on: four zeros mean the whole top layer.
Rect WorkRect(const Bitmap& top, Rect rect) {
  if (rect == NoRect()) return FullRect(top);
  return ClipRect(rect, top.Width(), top.Height());
}

int LimitAlpha(int alpha) { return std::clamp(alpha, 0, 255); }

// --- row routines over [r.left, r.right] x [r.top, r.bottom] --------------------------------

void MaskedMergeRect(const Bitmap& top, const Bitmap& bg, const Bitmap& mask, int alpha,
                     Bitmap& out, Rect r) {
  for (int y = r.top; y <= r.bottom; ++y)
    MaskedMergeRow(top.Row(y) + 3 * r.left, bg.Row(y) + 3 * r.left, mask.Row(y) + r.left, alpha,
                   out.Row(y) + 3 * r.left, r.Width());
}

// A rectangle of this many pixels (about 500 x 500) or more splits its rows over the band
// runner's workers. Below it the hand-off costs more than the threads save, and the mask rows
// the workers read must move back to the painting thread for its next dab; brush dabs split
// their own rows from the same size, so their rows are spread already.
constexpr long long kSplitFromPixels = 250000;

// The masked merge over a rectangle: inline, or for a large one in row chunks taken by this
// thread and the workers as they come free (the caller never waits for a worker that starts
// late). Each row is read and written by one chunk only, so the split never changes a byte.
void MaskedMergeRectSplit(const Bitmap& top, const Bitmap& bg, const Bitmap& mask, int alpha,
                          Bitmap& out, Rect r) {
  const int rows = r.Height();
  if (static_cast<long long>(r.Width()) * rows < kSplitFromPixels) {
    MaskedMergeRect(top, bg, mask, alpha, out, r);
    return;
  }
  RunChunksOnEveryProcessor(rows, 4, [&](int begin, int end) {
    MaskedMergeRect(top, bg, mask, alpha, out, Rect{r.left, r.top + begin, r.right, r.top + end - 1});
  });
}

// Plain merge: B * (1 - a) and T * a are looked up; their sum is what the formula adds.
struct PlainTables {
  std::array<double, 256> background, top;
  explicit PlainTables(int alpha) {
    const double a = alpha / 255.0;
    for (int v = 0; v < 256; ++v) {
      background[v] = v * (1 - a);
      top[v] = v * a;
    }
  }
};

void PlainMergeRect(const Bitmap& top, const Bitmap& bg, const PlainTables& tables, Bitmap& out,
                    Rect r) {
  const int bytes = 3 * r.Width();
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    const std::uint8_t* b = bg.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int i = 0; i < bytes; ++i) o[i] = ToByteRange(tables.background[b[i]] + tables.top[t[i]]);
  }
}

// Colour merge with a per-pixel a taken from `alphaOf(x, y)`.
template <typename AlphaOf>
void ColourMergeRect(const Bitmap& top, const Bitmap& bg, Bitmap& out, Rect r, AlphaOf alphaOf) {
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    const std::uint8_t* b = bg.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int x = r.left; x <= r.right; ++x, t += 3, b += 3, o += 3) {
      const double a = alphaOf(x, y);
      const int sT = t[0] + t[1] + t[2];
      const int sB = b[0] + b[1] + b[2];
      const double g = sT > 0 ? a * sB / sT : a;
      const double keep = 1 - a;
      const std::uint8_t c0 = ToByteRange(b[0] * keep + t[0] * g);
      const std::uint8_t c1 = ToByteRange(b[1] * keep + t[1] * g);
      const std::uint8_t c2 = ToByteRange(b[2] * keep + t[2] * g);
      o[0] = c0, o[1] = c1, o[2] = c2;
    }
  }
}

void TableRect(const Bitmap& top, const std::array<std::uint8_t, 256>& table, Bitmap& out,
               Rect r) {
  const int bytes = 3 * r.Width();
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int i = 0; i < bytes; ++i) o[i] = table[t[i]];
  }
}

// --- eight-band runs ------------------------------------------------------------------------

using RowsOf = RowRange (*)(int height, int band);

void RunEightBands(const Bitmap& top, RowsOf rowsOf, const std::function<void(Rect)>& work) {
  std::array<TThreadRuner::Procedure, kStageBands> bands;
  for (int k = 1; k <= kStageBands; ++k) {
    const RowRange rows = rowsOf(top.Height(), k);
    const Rect rect{0, rows.begin, top.Width() - 1, rows.end - 1};
    bands[k - 1] = [rect, &work] {
      if (!rect.Empty()) work(rect);
    };
  }
  TThreadRuner::Join8(bands[0], bands[1], bands[2], bands[3], bands[4], bands[5], bands[6],
                      bands[7]);
}

std::array<std::uint8_t, 256> SelfTable(bool screen) {
  std::array<std::uint8_t, 256> table;
  for (int i = 0; i < 256; ++i)
    table[i] = screen ? ToByteRange(255 - (255.0 - i) * (255.0 - i) / 255)
                      : ToByteRange(double(i) * i / 255);
  return table;
}

void SelfMerge(const char* operation, const Bitmap& top, Bitmap& output, bool screen) {
  CheckImages(operation, top, nullptr, nullptr, output);
  if (top.Empty()) return;
  const auto table = SelfTable(screen);
  RunEightBands(top, &StageBandRows, [&](Rect r) { TableRect(top, table, output, r); });
}

}  // namespace

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output, Rect rect) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, &mask, output);
  const Rect r = WorkRect(topLayer, rect);
  if (r.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  MaskedMergeRectSplit(topLayer, backgroundLayer, grey, LimitAlpha(alpha), output, r);
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, &mask, output);
  if (topLayer.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  const int a = LimitAlpha(alpha);
  RunEightBands(topLayer, &MergeBandRows,
                [&](Rect r) { MaskedMergeRect(topLayer, backgroundLayer, grey, a, output, r); });
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output, Rect rect) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, nullptr, output);
  const Rect r = WorkRect(topLayer, rect);
  if (r.Empty()) return;
  PlainMergeRect(topLayer, backgroundLayer, PlainTables(LimitAlpha(alpha)), output, r);
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, nullptr, output);
  if (topLayer.Empty()) return;
  const PlainTables tables(LimitAlpha(alpha));
  RunEightBands(topLayer, &MergeBandRows,
                [&](Rect r) { PlainMergeRect(topLayer, backgroundLayer, tables, output, r); });
}

void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                      int alpha, Bitmap& output) {
  CheckImages("MergeColorLayers", topLayer, &backgroundLayer, &mask, output);
  if (topLayer.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  std::array<double, 256> a;
  const double k = LimitAlpha(alpha) / 255.0 / 255.0;
  for (int m = 0; m < 256; ++m) a[m] = m * k;
  RunEightBands(topLayer, &MergeBandRows, [&](Rect r) {
    ColourMergeRect(topLayer, backgroundLayer, output, r,
                    [&](int x, int y) { return a[grey.Row(y)[x]]; });
  });
}

void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                      Bitmap& output) {
  CheckImages("MergeColorLayers", topLayer, &backgroundLayer, nullptr, output);
  if (topLayer.Empty()) return;
  const double a = LimitAlpha(alpha) / 255.0;
  RunEightBands(topLayer, &MergeBandRows, [&](Rect r) {
    ColourMergeRect(topLayer, backgroundLayer, output, r, [a](int, int) { return a; });
  });
}

void MergeSelfScreen(const Bitmap& topLayer, Bitmap& output) {
  SelfMerge("MergeSelfScreen", topLayer, output, true);
}

void MergeSelfMultiply(const Bitmap& topLayer, Bitmap& output) {
  SelfMerge("MergeSelfMultiply", topLayer, output, false);
}

}  // namespace quintaro
