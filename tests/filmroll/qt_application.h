#pragma once
// The one QApplication of a test program (QT_QPA_PLATFORM=offscreen under CTest).

#include <QApplication>

namespace quintaro::testing_support {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "filmroll_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

}  // namespace quintaro::testing_support
