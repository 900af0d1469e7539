#pragma once
// The main window with a picture put straight into its state and screen engine, for the
// tests of the preview loop and the view.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "editor_window_fixture.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro::testing_support {

// The main window with a picture set directly, as opening it will leave it.
class PreviewWindow : public EditorWindowTest {
 protected:
  // The test's clock sleeps for real while it lives.
  struct RealWaits {
    explicit RealWaits(ManualClock& clock) : clock(clock) {
      clock.SetOnSleep([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
    }
    ~RealWaits() { clock.SetOnSleep({}); }
    ManualClock& clock;
  };

  // A picture of width x height whose red tells where each pixel lies.
  TfrmMorvanePhotosMain& CreateWithPicture(int width = 96, int height = 64) {
    TEditorEnvironment environment = BaseEnvironment();
    environment.online = {};
    environment.programFolder.clear();  // drawn stand-ins for the skin pictures
    environment.photoServices = photoServices_;
    environment.exportSettings = export_settings_;
    OpenWindow(std::move(environment));
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.Row(y)[3 * x + 2] = static_cast<std::uint8_t>(2 * x + y);
    SaveBitmapAsJpeg(picture, pictures_ / "a.jpg");
    TEditorState& state = window_->State();
    state.sFileName = pictures_ / "a.jpg";
    state.CanStartEffects = true;
    state.LomoProcessorParams = NeutralParams();
    window_->Engines().LomoProcessor->SetResultImageHeight(32);
    return *window_;
  }

  // Lets the preview of the last opening finish, as a user would before the next command
  // (a folder step waits for it).
  void WaitForThePreview(TfrmMorvanePhotosMain& window) {
    for (int i = 0; i < 1000 && (window.State().ThreadRunning || window.Preview().RefreshTimer().Enabled()); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      dispatcher_->ProcessQueuedCalls();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The window's opening has ended: the picture is read in the background, the user's input
  // held meanwhile, so the user's next key acts on the opened picture. Its wait for a running
  // preview waits as the program's does, not at once as under the test's clock.
  bool OpeningEnded(TfrmMorvanePhotosMain& window) {
    const RealWaits waits(clock_);
    return dispatcher_->PumpUntil([&] {
      QCoreApplication::processEvents();
      return !window.Loader().Loading();
    });
  }
  // Opens a picture as the user's commands do, and waits for it and its first preview.
  void OpenPicture(TfrmMorvanePhotosMain& window, const std::filesystem::path& file) {
    {
      const RealWaits waits(clock_);
      window.FileLoad(file);
    }
    ASSERT_TRUE(OpeningEnded(window));
    WaitForThePreview(window);
  }

  static bool SameImage(const QImage& shown, const Bitmap& result) {
    return !shown.isNull() && shown == ToQImage(result);
  }

  // The window's photo services; the program's when empty.
  std::function<TPhotoServiceSet(const TQVSettings&)> photoServices_;
  // The batch export's settings instead of its dialog.
  std::function<TExportSettings(TExportTarget)> export_settings_;
};

}  // namespace quintaro::testing_support
