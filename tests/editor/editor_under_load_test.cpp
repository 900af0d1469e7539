// The editor with every worker busy at once: the preview worker rendering the screen and the
// 1:1 detail engine by turns, the second-monitor worker its own engine, a batch export of
// the folder and the film roll's thumbnails, a background RAW development handing over its
// full-size picture, and metadata writes. Run under ThreadSanitizer and AddressSanitizer it
// shows state shared behind the workers' backs; closing in the middle shows whether any
// thread outlives what it uses.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/document/picture_loader.h"
#include "editor/window/main_window.h"
#include "editor/window/second_monitor_form.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "filmroll/film_roll_form.h"
#include "platform/image_file.h"
#include "preview_window_fixture.h"
#include "services/exiftool/exiftool_metadata.h"
#include "services/files/file_operations.h"
#include "services/files/files_in_a_folder_list.h"
#include "services/exiftool/metadata_write_queue.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kFolderPictures = 6;
constexpr int kFullWidth = 1280, kFullHeight = 960;

class EditorUnderLoad : public testing_support::PreviewWindow {
 protected:
  void SetUp() override {
    PreviewWindow::SetUp();
    fs::create_directories(exported_);
    export_settings_ = [this](TExportTarget) {
      TExportSettings settings;
      settings.OutputDirectory = exported_;
      settings.Cancelled = false;
      settings.FileNameChanges = TFileNameChanges::fncDontChange;
      settings.JPEGQuality = 80;
      return settings;
    };
  }
  void TearDown() override {
    PreviewWindow::TearDown();
    TFilesInAFolderList::GetInstance() = TFilesInAFolderList();
  }

  // The window over a 640 x 480 picture (large enough for the 1:1 view) with five more in
  // its folder (their thumbnails load), the second monitor showing the current effect and
  // the film roll shown.
  TfrmMorvanePhotosMain& Busy() {
    TfrmMorvanePhotosMain& window = CreateWithPicture(640, 480);
    for (int i = 1; i < kFolderPictures; ++i) {
      Bitmap picture(300 + 10 * i, 200);
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) picture.Row(y)[3 * x + i % 3] = static_cast<std::uint8_t>(x ^ y);
      SaveBitmapAsJpeg(picture, Picture(i));
    }
    TFilesInAFolderList::GetInstance().CreateFileListFromAFolder(Picture(0));
    window.Settings().SetSecondMonitorMode(TSecondMonitorMode::smmShowCurrentEffect);
    window.SecondMonitorForm()->show();
    window.Engines().SecondMonitorLomoProcessor->SetResultImageHeight(48);
    window.show();
    window.frmFolder()->ShowImagesFromTheFolder();
    return window;
  }

  fs::path Picture(int i) const { return pictures_ / (i == 0 ? std::string("a.jpg") : "p" + std::to_string(i) + ".jpg"); }

  // Both the dispatcher's queue and Qt's events (the windows' timers).
  void Pump() {
    dispatcher_->ProcessQueuedCalls();
    QCoreApplication::processEvents();
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Pump();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // A RAW development on a thread of its own, as the opening starts it: the full-size
  // picture (twice the half-size one) is drawn and written as a JPEG, read back, and handed
  // to the loader on the UI thread. `hold` keeps it busy until it is released.
  void StartFullSizeDevelopment(TfrmMorvanePhotosMain& window, int n, std::shared_ptr<std::latch> hold = {}) {
    const fs::path developed = pictures_ / ("developed-" + std::to_string(n) + ".jpg");
    const std::uint64_t generation = window.Loader().Generation();
    auto result = std::make_shared<TFullSizeResult>();
    result->generation = generation;
    window.State().WaitingForFullSizeRAW = true;
    TThreadRuner::Run(
        [developed, n, hold, result] {
          if (hold) hold->wait();
          Bitmap full(kFullWidth, kFullHeight);
          for (int y = 0; y < full.Height(); ++y)
            for (int x = 0; x < full.Width(); ++x) full.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(x + n * y);
          SaveBitmapAsJpeg(full, developed);
          result->picture = LoadImageFile(developed);
        },
        [this, &window, result](std::exception_ptr failure) {
          result->failure = failure;
          ++handed_over_;
          window.Loader().FullSizeFinished(std::move(*result));
        });
  }

  fs::path exported_ = home_.path() / "exported";
  std::atomic<int> handed_over_{0};
};

// About twenty seconds of edits with every worker running; then the export's picture is
// whole, the development was handed over, and the last metadata write of each picture is
// the one on disk.
TEST_F(EditorUnderLoad, EveryWorkerAtOnceKeepsItsOwnState) {
  TfrmMorvanePhotosMain& window = Busy();
  const auto end = std::chrono::steady_clock::now() + 20s;
  int step = 0, exports = 0, developments = 0;
  while (std::chrono::steady_clock::now() < end || step < 12) {
    TLomoProcessorParamsV2& record = window.State().LomoProcessorParams;
    record.Contrast = (step * 7) % 100 - 50;
    record.ApplyVignette = step % 2, record.VignetteStregth = -60 - step % 40;
    record.ApplyNoise = step % 3 == 0, record.Noise = 20 + step % 30;
    window.ParamsToControls();
    if (step % 4 == 1) window.actPhotosMagnifyChange()->trigger();  // screen and detail by turns
    window.Preview().StartEffectsNow();
    window.SecondMonitorWorker().Start();
    if (!window.frmFolder()->ExportRunning() && exports < 3) {
      window.frmFolder()->Export(TExportTarget::etFolder);
      exports += window.frmFolder()->ExportRunning() ? 1 : 0;
    }
    if (step % 5 == 2 && developments < 3) {
      StartFullSizeDevelopment(window, developments + 1);
      ++developments;
    }
    const fs::path written = Picture(1 + step % (kFolderPictures - 1));
    TFileOperations::SetExifData(written, step % 5 + 1, QStringLiteral("busy"), QString::number(step));
    ASSERT_TRUE(PumpUntil([&] { return !window.State().ThreadRunning; }, 120s)) << "step " << step;
    ++step;
  }
  ASSERT_TRUE(PumpUntil([&] { return !window.frmFolder()->ExportRunning() && !window.SecondMonitorWorker().Alive() &&
                                     handed_over_ == developments && !window.State().WaitingForFullSizeRAW; },
                        300s));
  ASSERT_TRUE(TMetadataWriteQueue::Instance().WaitUntilIdle(120s));

  // The developed picture is the screen engine's source.
  EXPECT_EQ(window.Engines().LomoProcessor->FullBitmapBeforeEffects().Width(), kFullWidth);
  std::vector<std::string> written;
  for (const fs::directory_entry& file : fs::directory_iterator(exported_)) written.push_back(file.path().filename());
  // Each export wrote the open picture, the strip's selection, whole, beside the ones before.
  EXPECT_GT(exports, 0);
  std::vector<std::string> expected{"a.jpeg"};
  for (int n = 2; n <= exports; ++n) expected.push_back("a_" + std::to_string(n) + ".jpeg");
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  for (const std::string& name : written) EXPECT_EQ(LoadImageFile(exported_ / name).Width(), 640) << name;
  // The step that wrote each picture last gave it rating step % 5 + 1.
  for (int last = step - 1, seen = 0; seen < kFolderPictures - 1; --last, ++seen) {
    const fs::path picture = Picture(1 + last % (kFolderPictures - 1));
    EXPECT_EQ(TFileOperations::GetExifData(picture).Value(QStringLiteral("Rating")), QString::number(last % 5 + 1))
        << picture;
  }
}

// Closing while the export renders and a development is still at work: the export stops
// at its picture and is joined, the development ends and is handed over before the
// engines go, and no thread is left.
TEST_F(EditorUnderLoad, ClosingStopsTheExportAndWaitsForTheDevelopment) {
  TfrmMorvanePhotosMain& window = Busy();
  clock_.SetOnSleep([](std::chrono::milliseconds) { std::this_thread::sleep_for(5ms); });
  auto hold = std::make_shared<std::latch>(1);
  StartFullSizeDevelopment(window, 1, hold);
  window.Preview().StartEffectsNow();
  window.SecondMonitorWorker().Start();
  window.frmFolder()->Export(TExportTarget::etFolder);
  ASSERT_TRUE(window.frmFolder()->ExportRunning());

  window.close();
  ASSERT_TRUE(window.LastCloseOutcome());
  EXPECT_FALSE(window.frmFolder()->ExportRunning());
  EXPECT_EQ(handed_over_, 0);
  EXPECT_GE(TThreadRuner::LiveRunnerCount(), 1);
  // Whatever the export wrote is whole.
  for (const fs::directory_entry& file : fs::directory_iterator(exported_))
    EXPECT_FALSE(LoadImageFile(file.path()).Empty()) << file.path();

  hold->count_down();
  window_.reset();  // ends the threads, then frees the engines
  EXPECT_EQ(handed_over_, 1);
  EXPECT_EQ(TThreadRuner::LiveRunnerCount(), 0);
}

}  // namespace
}  // namespace quintaro
