#include "rawfront/command_line.h"

namespace quintaro {

TKelvaroCommandLine ParseKelvaroCommandLine(const QStringList& arguments) {
  TKelvaroCommandLine line;
  if (arguments.size() > 0) line.rawFileName = arguments[0];
  if (arguments.size() > 1) line.jpegFileName = arguments[1];
  line.simple = arguments.size() > 2 && arguments[2] == QStringLiteral("simple");
  return line;
}

}  // namespace quintaro
