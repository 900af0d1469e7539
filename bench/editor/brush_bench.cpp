// The brush's costs against plain copies timed in the same run (x_memcpy):
//
// BM_DabWithMerge: one dab and the live preview's merge over its dirty rectangle, at brush
// radius 40, 200 and 400, for each way of painting (full flow, lower flow, edge-sensitive,
// erase, blur painting), and the merge and the full-flow dab alone. Baseline: one copy of the
// dirty rectangle's 24-bit pixels; goal at most 3. The floor way only reads the rectangle's rows
// of the two pictures and the mask and writes the output's: the least any merge over them
// costs on one thread.
//
// BM_ClearMaskInRange: the whole 1620 x 1080 mask lowered within the highlights and the skin
// colours. Baseline: one copy of the mask; goal at most 4.

#include <benchmark/benchmark.h>

#include "bench/editor/view_pattern.h"
#include "bench/memcpy_baseline.h"
#include "editor/brushes/brush_dabs.h"
#include "engine/layer_merge.h"

namespace quintaro {
namespace {

constexpr int kWidth = 1620, kHeight = 1080;

enum TWay { kFullFlow, kLowerFlow, kEdgeSensitive, kErase, kBlur, kMergeOnly, kDabOnly, kFloor };

// The memory traffic of a merge and no more: every byte of the two pictures' rows and the
// mask's rows is read and the output's rows written, with operations the compiler vectorizes.
void ReadAndWriteRect(const Bitmap& top, const Bitmap& background, const Bitmap& mask, Bitmap& out, Rect r) {
  const int count = 3 * r.Width();
  std::uint8_t seen = 0;
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    const std::uint8_t* b = background.Row(y) + 3 * r.left;
    const std::uint8_t* m = mask.Row(y) + r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int i = 0; i < count; ++i) o[i] = static_cast<std::uint8_t>(t[i] | b[i]);
    for (int i = 0; i < r.Width(); ++i) seen = static_cast<std::uint8_t>(seen | m[i]);
  }
  benchmark::DoNotOptimize(seen);
}

void BM_DabWithMerge(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  const TWay way = static_cast<TWay>(state.range(1));
  static const Bitmap source = bench::ViewPattern(kWidth, kHeight);
  static const TBrushSource planes(source);
  static const Bitmap top = bench::ViewPattern(kWidth, kHeight);
  static const TToneTable tones = MakeToneTable(TToneRange::FullRange);
  Bitmap mask(kWidth, kHeight, PixelFormat::Gray8);
  Bitmap blured(kWidth, kHeight, PixelFormat::Gray8);
  std::fill(blured.Data(), blured.Data() + blured.SizeBytes(), 128);
  Bitmap shown = source;
  TDabBrush brush;
  brush.LowerFlow = way == kLowerFlow;
  brush.EdgeSensitive = way == kEdgeSensitive;
  brush.BlurPainting = way == kBlur;
  brush.BluredMask = &blured;
  TDabReference reference;
  const int x = kWidth / 2, y = kHeight / 2;
  const Rect rect = DabDirtyRect(x, y, -1, -1, radius, kWidth, kHeight);
  const std::size_t bytes = static_cast<std::size_t>(rect.Width()) * rect.Height() * 3;
  // The merge alone runs over a painted dab, not an empty mask the row skips.
  if (way == kMergeOnly || way == kFloor) PaintDab(mask, planes, tones, brush, reference, x, y, radius);
  bench::MeasureAgainstMemcpy(state, bytes, [&] {
    if (way == kFloor) {
      ReadAndWriteRect(top, source, mask, shown, rect);
      benchmark::DoNotOptimize(shown.Data());
      return;
    }
    if (way == kErase)
      EraseDab(mask, planes, tones, TColourRange::AllColors, false, x, y, radius);
    else if (way != kMergeOnly)
      PaintDab(mask, planes, tones, brush, reference, x, y, radius);
    if (way != kDabOnly) MergeLayers(top, source, mask, 200, shown, rect);
    benchmark::DoNotOptimize(shown.Data());
  });
}
BENCHMARK(BM_DabWithMerge)
    ->ArgsProduct({{40, 200, 400}, {kFullFlow, kLowerFlow, kEdgeSensitive, kErase, kBlur, kMergeOnly, kDabOnly, kFloor}})
    ->UseManualTime();

void BM_ClearMaskInRange(benchmark::State& state) {
  static const Bitmap source = bench::ViewPattern(kWidth, kHeight);
  static const TBrushSource planes(source);
  static const TToneTable tones = MakeToneTable(TToneRange::Highlights);
  Bitmap mask(kWidth, kHeight, PixelFormat::Gray8);
  std::fill(mask.Data(), mask.Data() + mask.SizeBytes(), 200);
  bench::MeasureAgainstMemcpy(state, mask.SizeBytes(), [&] {
    ClearMaskInRange(mask, planes, tones, TColourRange::SkinColors);
    benchmark::DoNotOptimize(mask.Data());
  });
}
BENCHMARK(BM_ClearMaskInRange)->UseManualTime();

}  // namespace
}  // namespace quintaro
