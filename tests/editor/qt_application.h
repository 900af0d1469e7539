#pragma once
// The one application object of the editor's tests, the editor's own (QT_QPA_PLATFORM=offscreen
// under CTest). Never destroyed: at exit Qt's own globals (the input devices of synthetic
// mouse events) may already be gone.

#include "editor/app/quintaro_program.h"

namespace quintaro::testing_support {

inline TQuintaroApplication& Application() {
  static int argc = 1;
  static char name[] = "editor_tests";
  static char* argv[] = {name, nullptr};
  static auto* application = new TQuintaroApplication(argc, argv);
  return *application;
}

}  // namespace quintaro::testing_support
