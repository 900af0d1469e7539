/*
 * Drives the real main window through preview and second monitor runs and checks what reaches the
 * picture widgets and the disk. Each of the first two tests starts a worker, pumps the dispatcher
 * until the run is reported as over, and then compares the widget's picture with the bitmap its
 * engine holds. The last two end the window in the middle of a run, once by closing it and once by
 * destroying it, and check that the workers were finished before anything they use went away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "preview_window_fixture.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "editor/window/second_monitor_form.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/files/file_operations.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::PreviewWindow;

TEST_F(PreviewWindow, ARunShowsTheScreenEnginesPicture) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.Preview().StartEffectsNow();
  // The comparison has to wait for this: until the run is over the worker may still be writing the
  // bitmap read below.
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
  const Bitmap& result = window.Engines().LomoProcessor->BitmapWithEffects();
  EXPECT_EQ(result.Height(), 32);
  EXPECT_TRUE(SameImage(window.imgLomoPhoto()->Picture(), result));
  EXPECT_FALSE(window.imgLomoPhotoPart()->isVisible());
}

TEST_F(PreviewWindow, TheSecondMonitorShowsTheCurrentEffectWhileItsWindowShows) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.Settings().SetSecondMonitorMode(TSecondMonitorMode::smmShowCurrentEffect);
  window.SecondMonitorWorker().Start();  // one screen: its window is hidden
  EXPECT_FALSE(window.SecondMonitorWorker().Alive());

  // With the form visible the same Start call now gives a run, where the one above left no live
  // worker.
  window.SecondMonitorForm()->show();
  // 16 differs from the 32 rows of the screen engine, so the height check at the end shows that
  // the picture came from the second monitor's own engine.
  window.Engines().SecondMonitorLomoProcessor->SetResultImageHeight(16);
  window.SecondMonitorWorker().Start();
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.SecondMonitorWorker().Alive(); }));
  EXPECT_TRUE(SameImage(window.SecondMonitorForm()->imgSecondImage()->Picture(),
                        window.Engines().SecondMonitorLomoProcessor->BitmapWithEffects()));
  EXPECT_EQ(window.SecondMonitorForm()->imgSecondImage()->Picture().height(), 16);
}

TEST_F(PreviewWindow, ClosingWaitsForTheRunAndKeepsItsPicture) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.show();
  // Makes each sleep on the manual clock take 20 ms of real time, so the worker thread gets a
  // chance to finish while the closing window waits on that clock.
  clock_.SetOnSleep([](std::chrono::milliseconds) { std::this_thread::sleep_for(20ms); });
  window.Preview().StartEffectsNow();
  window.close();
  ASSERT_TRUE(window.LastCloseOutcome());
  EXPECT_TRUE(window.LastCloseOutcome()->workersFinished);
  EXPECT_FALSE(window.State().ThreadRunning);
  // The file has the 32 rows of the screen engine's result, so the interrupted run was completed
  // and saved, not dropped.
  Bitmap last;
  ASSERT_TRUE(LoadJpegToBitmap(last, TFileOperations::GetTemp() / "last.jpg"));
  EXPECT_EQ(last.Height(), 32);
}

TEST_F(PreviewWindow, FreeingTheWindowDuringARunEndsTheWorkersFirst) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.SecondMonitorForm()->show();
  window.Preview().StartEffectsNow();
  window.SecondMonitorWorker().Start();
  ASSERT_TRUE(window.Preview().ThreadRunning());
  // The window's stoppers run in the order they were added, before its members (the
  // engines among them) go: one added last sees what the workers' stoppers left.
  struct {
    // Each field starts with the opposite of the value expected below, so a stopper that was not
    // called cannot pass by accident.
    bool ran = false, previewRunning = true, secondMonitorAlive = true, enginesThere = false;
  } seen;
  window.AddThreadStopper([&] {
    seen.ran = true;
    seen.previewRunning = window.Preview().ThreadRunning();
    seen.secondMonitorAlive = window.SecondMonitorWorker().Alive();
    const TEditorEngines& engines = window.Engines();
    seen.enginesThere = engines.LomoProcessor && engines.DetailedPartLomoProcessor && engines.SecondMonitorLomoProcessor;
  });
  // Destroys the window while the run is still going. The reference `window` dangles from here on,
  // so the checks below read only `seen`, which outlives the stopper that fills it.
  window_.reset();
  ASSERT_TRUE(seen.ran);
  EXPECT_FALSE(seen.previewRunning);
  EXPECT_FALSE(seen.secondMonitorAlive);
  EXPECT_TRUE(seen.enginesThere);
}

}  // namespace
}  // namespace quintaro
