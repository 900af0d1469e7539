#pragma once
// The front end's command line: kelvaro [RAW file] [JPEG file] ["simple"].

#include <QString>
#include <QStringList>

namespace quintaro {

struct TKelvaroCommandLine {
  QString rawFileName;   // empty: asked for with the open dialog
  QString jpegFileName;  // empty: asked for by "Done"
  bool simple = false;   // exactly "simple": develop without the window
};

// `arguments` without the program's name.
TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments);

}  // namespace quintaro
