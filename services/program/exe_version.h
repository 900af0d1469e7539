#pragma once
// The program's own version: four 16-bit words (major, minor, release, build) compiled in
// from the project version and the build-number option of the build. The update checks
// compare the build word with the build announced by the update host.

#include <QString>

#include <cstdint>

namespace quintaro {

using Word = std::uint16_t;

struct TExeVersion {
  Word major = 0, minor = 0, release = 0, build = 0;
};

void GetExeVersion(Word& major, Word& minor, Word& release, Word& build);
TExeVersion GetExeVersion();
Word GetExeBuildNumber();
// "major.minor.release.build" in decimal (the splash form shows it).
QString GetExeVersionText();
QString ExeVersionText(const TExeVersion& version);

}  // namespace quintaro
