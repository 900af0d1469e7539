// Opening a RAW picture: it is on screen once its half-size development and its screen copy
// are done. Baseline: the half-size development alone (dcraw into a JPEG) of the same file
// in the same run; the opening should stay within 1.2 times the baseline.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../../tests/raw_test_files.h"
#include "bench_application.h"
#include "editor/document/picture_loader.h"
#include "services/raw/dcraw_runner.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// A home of its own (settings, temporary folder) and a 6000 x 4000 DNG, a 24-megapixel camera's.
struct RawBenchFolder {
  fs::path root;
  fs::path raw;
  RawBenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quintaro-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    fs::create_directories(root / "data" / "Tarvolt" / "Quintaro" / "temp");
    fs::create_directories(root / "photos");
    raw = root / "photos" / "a.dng";
    testing_support::WriteMosaicDng(raw, 6000, 4000, [](int x, int y) {
      return static_cast<std::uint16_t>(4000 + 3000 * std::sin(x * 0.01) * std::cos(y * 0.013));
    });
  }
  ~RawBenchFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

RawBenchFolder& Folder() {
  static RawBenchFolder folder;
  return folder;
}

// The window as the opening needs it, with a 1600 x 1000 picture area.
struct BenchWindow : TPictureLoadWindow {
  std::optional<TEngineAccess> TakeEngines(bool) override { return TEngineAccess({}); }
  void ShowMessage(const QString& text, const QString&) override { throw std::runtime_error(text.toStdString()); }
  void ShowInformation(const QString&) override {}
  void SetHourglass(bool) override {}
  TScreenBox ScreenBox() const override { return {1600, 1000}; }
  void HandGeometryToEngines(double, PercentRect) override {}
  PercentRect ScreenEngineGeneralCrop() const override { return {0, 0, 100, 100}; }
  void PrepairImage(const Bitmap& screenImage) override { benchmark::DoNotOptimize(screenImage.Width()); }
  void SetBaseImageFull(const Bitmap&) override {}
  void RetryLater(std::function<void()>) override {}
  void ShowCropBoxes(PercentRect) override {}
  TLomoProcessorParamsV2 ResetControls() override { return {}; }
  void ShowRecord(const TLomoProcessorParamsV2&) override {}
  void ResetUndoHistory(const TLomoProcessorParamsV2&) override {}
  void RestoreUndoHistory(const TEditHistory&) override {}
  void FitView() override {}
  void ScheduleEffectsRefresh() override {}
  void ShowGeometry(const TEditGeometry&) override {}
  void ShowMetadata(const fs::path&, const fs::path&) override {}
  void LayoutToolbar(bool) override {}
};

// The half-size development only: the full-size one is not waited for.
struct HalfSizeOnly : TDcrawDevelopment {
  void StartFullSize(const TFullSizeJob&, std::function<void(TFullSizeResult)>) override {}
};

void BM_HalfSizeDevelopmentAlone(benchmark::State& state) {
  bench::Application();
  RawBenchFolder& folder = Folder();
  const fs::path jpeg = folder.root / "half.jpg";
  for (auto _ : state) TDcrawRunner::RunHalf(folder.raw, jpeg);
}
BENCHMARK(BM_HalfSizeDevelopmentAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawOpeningUntilOnScreen(benchmark::State& state) {
  bench::Application();
  RawBenchFolder& folder = Folder();
  TQVSettings settings;
  settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  TEditorState editorState;
  BenchWindow window;
  HalfSizeOnly raw;
  TFilesInAFolderList list;
  TPictureLoader loader(editorState, window, raw, settings, list);
  // The screen copy's background work belongs to the opening's time here.
  loader.SetBackgroundRunner([](std::function<void()> work, std::function<void(std::exception_ptr)> finish) {
    work();
    finish(nullptr);
  });
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(folder.raw.parent_path() / "Quintaro", ignored);
    state.ResumeTiming();
    if (loader.FileLoad(folder.raw) != TLoadResult::Loaded) state.SkipWithError("the opening failed");
  }
}
BENCHMARK(BM_RawOpeningUntilOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
