// kelvaro [RAW file] [JPEG file] [simple]: develops a camera RAW file into a JPEG.

#include <QApplication>

#include "rawfront/kelvaro_program.h"

int main(int argc, char** argv) {
  // "simple" opens no window, so it needs no display: unless told otherwise it runs on the
  // offscreen platform, also in a script or a terminal without one.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (quintaro::ParseKelvaroCommandLine(arguments).simple && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  arguments = QApplication::arguments();
  arguments.removeFirst();
  return quintaro::RunKelvaroProgram(arguments);
}
