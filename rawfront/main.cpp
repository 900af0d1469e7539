// kelvaro [RAW file] [JPEG file] [simple]: develops a camera RAW file into a JPEG.

#include <QApplication>

#include "rawfront/kelvaro_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  return quintaro::RunKelvaroProgram(arguments);
}
