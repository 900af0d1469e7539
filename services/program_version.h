#pragma once
// The program's version: four numbers (major, minor, release, build) set once, in the
// top-level CMakeLists.txt, for every program of the project. The About box shows them;
// the updater compares the build number with the one its version files name.

#include <QString>

#include <cstdint>

namespace quintaro {

struct TExeVersion {
  std::uint16_t Major = 0;
  std::uint16_t Minor = 0;
  std::uint16_t Release = 0;
  std::uint16_t Build = 0;
  bool operator==(const TExeVersion&) const = default;
};

TExeVersion GetExeVersion();
// "major.minor.release.build".
QString GetExeVersionText();
std::uint16_t GetExeBuildNumber();

}  // namespace quintaro
