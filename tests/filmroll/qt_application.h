#pragma once
// The one QApplication of a test program (QT_QPA_PLATFORM=offscreen under CTest). Never
// destroyed: at exit Qt's own globals (the input devices of synthetic key and mouse
// events) may already be gone.

#include <QApplication>

namespace quintaro::testing_support {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "filmroll_tests";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace quintaro::testing_support
