#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "desktop_tools.h"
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
#include "services/file_operations.h"
#include "services/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The main window with a picture set directly, as opening it will leave it.
class PreviewWindow : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::Application();
    AllowChildProcesses();
    InstallDispatcher(dispatcher_);
    SetLogSink([](const std::string&) {});
  }
  void TearDown() override {
    window_.reset();
    TThreadRuner::JoinLiveRunners();
    SetLogSink({});
    InstallDispatcher(nullptr);
  }

  TfrmMorvanePhotosMain& CreateWithPicture() {
    TEditorEnvironment environment;
    environment.dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"));
    environment.online = {};
    environment.clock = &clock_;
    environment.programPath = "/opt/quintaro/quintaro";
    window_ = std::make_unique<TfrmMorvanePhotosMain>(std::move(environment));
    Bitmap picture(96, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) picture.Row(y)[3 * x + 2] = static_cast<std::uint8_t>(2 * x + y);
    SaveBitmapAsJpeg(picture, pictures_ / "a.jpg");
    TEditorState& state = window_->State();
    state.sFileName = pictures_ / "a.jpg";
    state.CanStartEffects = true;
    state.LomoProcessorParams = NeutralParams();
    window_->Engines().LomoProcessor->SetResultImageHeight(32);
    return *window_;
  }

  static bool SameImage(const QImage& shown, const Bitmap& result) {
    return !shown.isNull() && shown == ToQImage(result);
  }

  testing_support::TempHome home_;
  testing_support::FakeDesktopTools tools_;
  testing_support::TempFolder pictures_;
  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  testing_support::ManualClock clock_;
  std::unique_ptr<TfrmMorvanePhotosMain> window_;
};

TEST_F(PreviewWindow, ARunShowsTheScreenEnginesPicture) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.Preview().StartEffectsNow();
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

  window.SecondMonitorForm()->show();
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
  clock_.SetOnSleep([](std::chrono::milliseconds) { std::this_thread::sleep_for(20ms); });
  window.Preview().StartEffectsNow();
  window.close();
  ASSERT_TRUE(window.LastCloseOutcome());
  EXPECT_TRUE(window.LastCloseOutcome()->workersFinished);
  EXPECT_FALSE(window.State().ThreadRunning);
  Bitmap last;
  ASSERT_TRUE(LoadJpegToBitmap(last, TFileOperations::GetTemp() / "last.jpg"));
  EXPECT_EQ(last.Height(), 32);
}

TEST_F(PreviewWindow, FreeingTheWindowDuringARunEndsTheWorkersFirst) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.SecondMonitorForm()->show();
  window.Preview().StartEffectsNow();
  window.SecondMonitorWorker().Start();
  window_.reset();  // joins both workers before the engines go
  SUCCEED();
}

}  // namespace
}  // namespace quintaro
