// Space into 1:1 zoom on a 1920 x 1080 screen, from the key to the detail picture handed to
// the view, through the real view model, preview loop and engines (the screen engine holds
// the full-size picture and its fitted result; the detail engine renders the visible
// 1639 x 1045 part of the full picture). The argument is the picture's size in megapixels
// (6: 3000 x 2000, 24: 6000 x 4000, 48: 8485 x 5657); the second says whether the record has
// grain (the grain's cost grows with the full picture's size, the rest does not). Each press enters at another place than
// the one before, so the detail engine prepares and renders a new part every time.
//
// x_memcpy: the time from the key to the picture handed over, against one copy of the
// visible part's bitmap (goal: at most 15). The refresh interval the key starts is left out:
// the run is started at once. cpu_x_memcpy: the CPU time all threads spent in that time, in
// the same unit (steadier than the wall time on a busy machine; band-threaded stages count
// once per thread). gui_max_ms: the longest stretch the UI thread was busy in
// that time (a 1 ms timer on the UI thread looks at the clock; the key's own handler is timed
// as well), goal at most 16; gui_median_ms: the median over the presses of each one's longest
// stretch (the maximum also catches the machine's own pauses). key_ms: the key's handler alone.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/editor/bench_application.h"
#include "bench/editor/view_pattern.h"
#include "bench/memcpy_baseline.h"
#include "bench/platform/bench_pictures.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/lomo_view_engines.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/preview/view_zoom.h"
#include "platform/clock.h"
#include "platform/qt/bitmap_qimage.h"

namespace quintaro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr TViewSize kContainer{1920 - 281, 1080 - 35};
constexpr TViewSize kBox{1920 - 301, 1080 - 55};

// The widgets of the picture area: only sizes; the 1:1 picture is handed over as the window
// does it (into the view's image), outside this class.
class Display : public TViewDisplay {
 public:
  TViewSize ContainerSize() const override { return kContainer; }
  TViewSize FittedBox() const override { return kBox; }
  void ShowFitted() override {}
  void ShowZoomed(const Bitmap&, TViewSize) override {}
  void SetPhotoPosition(TViewPoint) override {}
  void SetPhotoPicture(const Bitmap&) override {}
  void SetPartPicture(const Bitmap&) override {}
  void HideDetailPicture() override {}
  void RepaintPhoto() override {}
  void SetPhotoCursor(int) override {}
  void SetPartCursor(int) override {}
  void SetDragCursor(std::optional<int>) override {}
  void NudgeCursor() override {}
  void CaptureMouse(bool) override {}
  void SetZoomLabel(const std::string&) override {}
  void ShowNavigatorButton(const Bitmap&, const TViewRect&) override {}
  void HideNavigatorButton() override {}
  void ShowLargeNavigator(const Bitmap&, const TViewRect&) override {}
  void HideLargeNavigator() override {}
};

TLomoProcessorParamsV2 EditedRecord(bool grain) {
  TLomoProcessorParamsV2 record = NeutralParams();
  record.ApplyBrightness = 1;
  record.Brightness = 15;
  record.ApplyContrast = 1;
  record.Contrast = 20;
  record.ApplySaturation = 1;
  record.Saturation = 25;
  record.ApplySharpen = 1;
  record.Sharpness = 30;
  record.ApplyNoise = grain ? 1 : 0;
  record.Noise = 60;
  record.ApplyVignette = 1;  // a whole-picture effect: off in 1:1
  return record;
}

void BM_SpaceIntoOneToOne(benchmark::State& state) {
  bench::Application();
  const int megapixels = static_cast<int>(state.range(0));
  const TViewSize full = megapixels == 6 ? TViewSize{3000, 2000}
                         : megapixels == 24 ? TViewSize{6000, 4000}
                                            : TViewSize{8485, 5657};
  const TViewRect fit = FitPictureRect(kBox.Width, kBox.Height, full.Width, full.Height);
  const std::string name = "/nowhere/picture.jpg";

  TLomoProcessor screen, detail;
  detail.SetPartImageVisible(true);
  screen.SetBaseImageFileName(name);
  screen.SetBaseImageFull(bench::ViewPattern(full.Width, full.Height));
  screen.SetResultImageHeight(fit.Height());
  screen.PrepairImage(name);
  const TLomoProcessorParamsV2 record = EditedRecord(state.range(1) != 0);
  screen.ApplyEffects(record);

  TLomoPreviewEngine screenPreview(screen), detailPreview(detail, screen);
  TLomoViewEngines viewEngines(screen, detail, detailPreview);
  TEditorState editor;
  editor.CanStartEffects = true;
  editor.sFileName = name;
  editor.LomoProcessorParams = record;
  Display display;
  TQtUiTimer refresh, waiting;
  std::unique_ptr<TViewZoom> zoom;
  bool shown = false;
  QImage view;
  TPreviewHooks previewHooks;
  previewHooks.CurrentSourceFileName = [&] { return std::filesystem::path(name); };
  previewHooks.VisiblePart = [&] { return zoom->VisiblePart(); };
  previewHooks.ShowDetailedPartPicture = [&](const Bitmap& picture, int, int) {
    ToQImage(picture, view);
    shown = true;
  };
  previewHooks.ShowScreenPicture = [&](const Bitmap&) { shown = true; };
  TEffectsRefreshScheduler scheduler(editor, TPreviewEngines{screenPreview, detailPreview}, previewHooks, refresh,
                                     waiting);
  TViewHooks viewHooks;
  viewHooks.TakeEngines = [&] { return scheduler.TakeEngines(SystemClock()); };
  viewHooks.ScheduleEffectsRefresh = [&](std::chrono::milliseconds) { scheduler.StartEffectsNow(); };
  viewHooks.ZoomSourceSize = [&] { return std::optional<TViewSize>(full); };
  zoom = std::make_unique<TViewZoom>(editor, viewEngines, display, viewHooks);

  // The UI thread's longest busy stretch: the gaps between the ticks of a 1 ms timer.
  Clock::time_point lastTick = Clock::now();
  double longestGap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTick).count());
    lastTick = now;
  });
  ticker.start();

  const auto press = [&] {
    shown = false;
    const Clock::time_point t0 = Clock::now();
    zoom->actPhotosMagnifyChange();
    const double key = std::chrono::duration<double>(Clock::now() - t0).count();
    lastTick = Clock::now();
    while (editor.ThreadRunning) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return key;
  };

  double keyTotal = 0, guiMax = 0;
  std::vector<double> stretches;
  const double baseline = bench::MemcpySeconds(static_cast<std::size_t>(kContainer.Width) * kContainer.Height * 3);
  double total = 0, cpu = 0;
  for (auto _ : state) {
    longestGap = 0;
    const Clock::time_point t0 = Clock::now();
    const double cpu0 = bench::ProcessCpuSeconds();
    const double key = press();  // into 1:1
    cpu += bench::ProcessCpuSeconds() - cpu0;
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    keyTotal += key;
    guiMax = std::max({guiMax, key, longestGap});
    stretches.push_back(std::max(key, longestGap));
    if (!shown || !editor.PhotoZoomedIn) {
      state.SkipWithError("no 1:1 picture was shown");
      break;
    }
    // Each press enters at another place than the last (two thirds of the container aside):
    // a part the detail engine has not rendered yet.
    zoom->MoveImage(state.iterations() % 2 == 0 ? TPanAction::E : TPanAction::W);
    press();  // back to the fitted view, not timed
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = total / n / baseline;
  state.counters["cpu_x_memcpy"] = cpu / n / baseline;
  state.counters["memcpy_ms"] = baseline * 1e3;
  state.counters["key_ms"] = 1e3 * keyTotal / n;
  state.counters["gui_max_ms"] = 1e3 * guiMax;
  if (!stretches.empty()) {
    std::nth_element(stretches.begin(), stretches.begin() + stretches.size() / 2, stretches.end());
    state.counters["gui_median_ms"] = 1e3 * stretches[stretches.size() / 2];
  }
  scheduler.StopAndJoin();
}
BENCHMARK(BM_SpaceIntoOneToOne)->ArgsProduct({{6, 24, 48}, {1, 0}})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quintaro
