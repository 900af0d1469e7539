// quintaro [picture | template.qtp]: the photo editor.

#include "editor/app/quintaro_program.h"

int main(int argc, char** argv) {
  quintaro::TQuintaroApplication application(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  return quintaro::RunQuintaroProgram(arguments);
}
