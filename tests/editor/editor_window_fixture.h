#pragma once
// The main window built offscreen for a test: a temporary home, fake desktop tools, a queued
// dispatcher the test pumps, a manual clock, and the log lines kept for the test to read.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop_tools.h"
#include "editor/window/main_window.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro::testing_support {

class EditorWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::Application();
    AllowChildProcesses();
    InstallDispatcher(dispatcher_);
    SetLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The window first, then every worker it started, and only then the sinks they may use.
    window_.reset();
    TThreadRuner::JoinLiveRunners();
    SetLogSink({});
    InstallDispatcher(nullptr);
  }

  // What every window of these tests starts from; a test changes it before OpenWindow.
  TEditorEnvironment BaseEnvironment() {
    TEditorEnvironment environment;
    environment.dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"));
    environment.clock = &clock_;
    environment.programPath = "/opt/quintaro/quintaro";
    environment.programFolder = QUINTARO_BIN_DIR;  // the build's UserInterface and cursors
    return environment;
  }

  TfrmMorvanePhotosMain& OpenWindow(TEditorEnvironment environment) {
    window_ = std::make_unique<TfrmMorvanePhotosMain>(std::move(environment));
    return *window_;
  }

  testing_support::TempHome home_;
  testing_support::FakeDesktopTools tools_;
  testing_support::TempFolder pictures_;
  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  testing_support::ManualClock clock_;
  std::vector<std::string> log_;
  std::unique_ptr<TfrmMorvanePhotosMain> window_;
};

}  // namespace quintaro::testing_support
