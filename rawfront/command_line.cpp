#include "rawfront/command_line.h"

namespace quintaro {

namespace {

const QString kSimple = QStringLiteral("simple");

}  // namespace

TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments) {
  TKelvaroCommandLine line;
  if (arguments.size() > 0) line.rawFileName = arguments[0];
  if (arguments.size() == 2 && arguments[1] == kSimple) {
    line.simple = true;
    return line;
  }
  if (arguments.size() > 1) line.jpegFileName = arguments[1];
  line.simple = arguments.size() > 2 && arguments[2] == kSimple;
  return line;
}

bool IsJpegFileName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
         fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

}  // namespace quintaro
