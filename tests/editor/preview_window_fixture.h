#pragma once
// The main window with a picture put straight into its state and screen engine, for the
// tests of the preview loop and the view.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "desktop_tools.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro::testing_support {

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

  // A picture of width x height whose red tells where each pixel lies.
  TfrmMorvanePhotosMain& CreateWithPicture(int width = 96, int height = 64) {
    TEditorEnvironment environment;
    environment.dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"));
    environment.online = {};
    environment.clock = &clock_;
    environment.programPath = "/opt/quintaro/quintaro";
    environment.exportSettings = export_settings_;
    window_ = std::make_unique<TfrmMorvanePhotosMain>(std::move(environment));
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

  static bool SameImage(const QImage& shown, const Bitmap& result) {
    return !shown.isNull() && shown == ToQImage(result);
  }

  testing_support::TempHome home_;
  testing_support::FakeDesktopTools tools_;
  testing_support::TempFolder pictures_;
  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  testing_support::ManualClock clock_;
  // The batch export's settings instead of its dialog.
  std::function<TExportSettings(TExportTarget)> export_settings_;
  std::unique_ptr<TfrmMorvanePhotosMain> window_;
};

}  // namespace quintaro::testing_support
