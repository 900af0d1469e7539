// The view's costs against plain copies timed in the same run (x_memcpy):
//
// BM_PanStep: one step of a panning drag in 1:1 zoom on a 1920 x 1080 screen: the enlarged
// screen result moved over the 1639 x 1045 container (what is on screen is moved, the
// uncovered strips painted, the window flushed), and the navigator button's picture made
// again. The argument is the full picture's size in megapixels (12:
// 4000 x 3000, 50: 8660 x 5773); the screen result is the fitted size either way, so both
// cost the same. Baseline: one copy of a container-sized 32-bit bitmap; goal at most 2.
//
// BM_DrawHistogram: the histogram picture from the counts; BM_HistogramOfResult: the counts
// of a 1619 x 1079 result and the picture, as after every fitted run. Baseline: one copy of
// that result; goal at most 1 for the picture.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "bench/editor/bench_application.h"
#include "bench/editor/view_pattern.h"
#include "bench/memcpy_baseline.h"
#include "editor/preview/histogram_painter.h"
#include "editor/preview/navigator_picture.h"
#include "editor/preview/view_geometry.h"
#include "editor/window/picture_widget.h"
#include "platform/histogram.h"

namespace quintaro {
namespace {

constexpr TViewSize kContainer{1920 - 281, 1080 - 35};
constexpr TViewSize kBox{1920 - 301, 1080 - 55};

void BM_PanStep(benchmark::State& state) {
  bench::Application();
  const TViewSize full = state.range(0) == 12 ? TViewSize{4000, 3000} : TViewSize{8660, 5773};
  const TViewRect fit = FitPictureRect(kBox.Width, kBox.Height, full.Width, full.Height);
  const Bitmap result = bench::ViewPattern(fit.Width(), fit.Height());

  // The photo in its container of a shown window, as in the editor.
  QWidget window;
  window.resize(1920, 1080);
  TPictureWidget photo(&window);
  photo.setGeometry(281, 20, kContainer.Width, kContainer.Height);
  photo.SetPicture(result);
  photo.SetPlacement(TPictureWidget::TPlacement::Enlarged);
  TViewPoint position{-(full.Width - kContainer.Width) / 2, -(full.Height - kContainer.Height) / 2};
  photo.SetEnlargement(QSize(full.Width, full.Height), QPoint(position.X, position.Y));
  window.show();
  QCoreApplication::processEvents();  // the first paint sets up the backing store

  const TViewSize glyph = NavigatorSize({result.Width(), result.Height()}, kNavigatorButtonSide);
  int step = 0;
  bench::MeasureAgainstMemcpy(state, static_cast<std::size_t>(kContainer.Width) * kContainer.Height * 4, [&] {
    const int d = (++step % 2 == 0) ? 7 : -7;
    position = ClampPanPosition({position.X + d, position.Y + d}, full, kContainer);
    photo.SetEnlargement(QSize(full.Width, full.Height), QPoint(position.X, position.Y));
    QCoreApplication::processEvents();  // the paint and its flush
    const Bitmap navigator = NavigatorPicture(result, glyph, position, full, kContainer);
    benchmark::DoNotOptimize(navigator.Data());
  });
}
BENCHMARK(BM_PanStep)->Arg(12)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

Histogram CountsOf(const Bitmap& picture) { return ComputeHistogram(picture); }

void BM_DrawHistogram(benchmark::State& state) {
  const Bitmap result = bench::ViewPattern(kBox.Width, 1079);
  const Histogram counts = CountsOf(result);
  bench::MeasureAgainstMemcpy(state, result.SizeBytes(), [&] {
    const Bitmap picture = DrawHistogram(counts, false);
    benchmark::DoNotOptimize(picture.Data());
  });
}
BENCHMARK(BM_DrawHistogram)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HistogramOfResult(benchmark::State& state) {
  const Bitmap result = bench::ViewPattern(kBox.Width, 1079);
  bench::MeasureAgainstMemcpy(state, result.SizeBytes(), [&] {
    const Bitmap picture = DrawHistogram(CountsOf(result), false);
    benchmark::DoNotOptimize(picture.Data());
  });
}
BENCHMARK(BM_HistogramOfResult)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
