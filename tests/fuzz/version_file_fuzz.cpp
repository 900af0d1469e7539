// The update host's version files: any bytes give a build number (0 when there is none) and
// a digest of 32 bytes or none, never a crash.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/updater/version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TAnnouncement announcement = ParseAnnouncement(file);
  if (announcement.build != ParseBuildNumber(file)) fuzz::Fault("the two readings of the build differ");
  if (!announcement.sha256.isEmpty() && announcement.sha256.size() != 32) fuzz::Fault("a digest is not 32 bytes");
  return 0;
}
