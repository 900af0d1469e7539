/*
 * Turns the program's arguments into file names and a mode, then judges or proposes names. Only
 * RawFileRefusal asks the file system; the JPEG functions go by the text of the name alone.
 */
#include "rawfront/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace quintaro {

namespace {

const QString kSimple = QStringLiteral("simple");

}  // namespace

TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments) {
  TKelvaroCommandLine line;
  if (arguments.size() > 0) line.rawFileName = arguments[0];
  // Tested before the general case: for "a.nef SIMPLE" the second word is the mode, and
  // jpegFileName stays empty.
  if (arguments.size() == 2 && arguments[1].compare(kSimple, Qt::CaseInsensitive) == 0) {
    line.simple = true;
    return line;
  }
  if (arguments.size() > 1) line.jpegFileName = arguments[1];
  line.simple = arguments.size() > 2 && arguments[2].compare(kSimple, Qt::CaseInsensitive) == 0;
  return line;
}

const char* RawFileRefusal(const std::filesystem::path& raw) {
  std::error_code ec;
  // With an error_code a failed query gives false instead of throwing.
  if (std::filesystem::is_regular_file(raw, ec)) return nullptr;
  if (std::filesystem::is_directory(raw, ec)) return "The RAW file is a folder";
  return "The RAW file does not exist";
}

bool IsJpegFileName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
         fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

QString ProposedJpegFileName(const QString& rawFileName) {
  if (rawFileName.isEmpty()) return {};
  const QFileInfo raw(rawFileName);
  // Only the last suffix is dropped: "/p/a.b.nef" gives "/p/a.b.jpg".
  return raw.dir().filePath(raw.completeBaseName() + QStringLiteral(".jpg"));
}

}  // namespace quintaro
