/*
 * Gives out the build's version numbers as a struct, separate words or text. The other getters go
 * through the GetExeVersion that returns the struct, so their answers agree.
 */
#include "services/program/exe_version.h"

// Set by the build for this file alone (services/CMakeLists.txt).
#ifndef QUINTARO_VERSION_MAJOR
#error "the build sets the version words"
#endif

namespace quintaro {

TExeVersion GetExeVersion() {
  return {QUINTARO_VERSION_MAJOR, QUINTARO_VERSION_MINOR, QUINTARO_VERSION_RELEASE,
          QUINTARO_BUILD_NUMBER};
}

void GetExeVersion(Word& major, Word& minor, Word& release, Word& build) {
  const TExeVersion version = GetExeVersion();
  major = version.major;
  minor = version.minor;
  release = version.release;
  build = version.build;
}

Word GetExeBuildNumber() { return GetExeVersion().build; }

QString ExeVersionText(const TExeVersion& version) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(version.major)
      .arg(version.minor)
      .arg(version.release)
      .arg(version.build);
}

QString GetExeVersionText() { return ExeVersionText(GetExeVersion()); }

}  // namespace quintaro
