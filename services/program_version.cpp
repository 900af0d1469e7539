/*
 * Turns the version macros of the build into numbers and text; the text and the build number both
 * come from GetExeVersion.
 */
#include "services/program_version.h"

namespace quintaro {

TExeVersion GetExeVersion() {
  return {QUINTARO_VERSION_MAJOR, QUINTARO_VERSION_MINOR, QUINTARO_VERSION_RELEASE, QUINTARO_VERSION_BUILD};
}

QString GetExeVersionText() {
  const TExeVersion v = GetExeVersion();
  return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

std::uint16_t GetExeBuildNumber() { return GetExeVersion().Build; }

}  // namespace quintaro
