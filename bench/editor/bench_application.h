#pragma once
// The one QApplication of the editor's benchmarks (offscreen unless a platform is set), with
// the UI dispatcher installed and the log silenced.

#include <QApplication>

#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/qt/qt_ui_dispatcher.h"

namespace quintaro::bench {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "editor_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* app = new QApplication(argc, argv);
    InstallQtUiDispatcher();
    SetLogSink([](const std::string&) {});
    return app;
  }();
  return *application;
}

}  // namespace quintaro::bench
