#pragma once
// The front end's command line: kelvaro [RAW file] [JPEG file] ["simple"].

#include <QString>
#include <QStringList>

#include <filesystem>

namespace quintaro {

struct TKelvaroCommandLine {
  QString rawFileName;   // empty: asked for with the open dialog
  QString jpegFileName;  // empty: asked for by "Done"
  bool simple = false;   // "simple" in any case: develop without the window
};

// `arguments` without the program's name. "kelvaro RAW simple" is the simple mode with
// the output name missing, never a JPEG named "simple".
TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments);

// The front end writes JPEG only: true for a name ending in .jpg or .jpeg, in any case.
bool IsJpegFileName(const QString& fileName);
// The name "Done" proposes for the JPEG: the RAW file's, in its folder, ending in .jpg.
QString ProposedJpegFileName(const QString& rawFileName);
// What refuses any other name (followed by the name in quotes).
inline constexpr const char* kNotAJpegName = "Kelvaro writes JPEG files only (.jpg or .jpeg), not";

// Why the RAW file cannot be developed ("The RAW file does not exist", "The RAW file is a
// folder"; followed by the name in quotes), or nullptr when it is a file.
const char* RawFileRefusal(const std::filesystem::path& raw);

}  // namespace quintaro
