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

// `arguments` without the program's name. "kelvaro RAW simple" is the simple mode with
// the output name missing, never a JPEG named "simple".
TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments);

// The front end writes JPEG only: true for a name ending in .jpg or .jpeg, in any case.
bool IsJpegFileName(const QString& fileName);
// What refuses any other name (followed by the name in quotes).
inline constexpr const char* kNotAJpegName = "Kelvaro writes JPEG files only (.jpg or .jpeg), not";

}  // namespace quintaro
