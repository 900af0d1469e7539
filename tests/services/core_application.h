#pragma once
// The one QCoreApplication of the services' test program, for the tests that need an
// event loop (network replies).

#include <QCoreApplication>

namespace quintaro::testing_support {

inline QCoreApplication& CoreApplication() {
  static int argc = 1;
  static char name[] = "services_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

}  // namespace quintaro::testing_support
