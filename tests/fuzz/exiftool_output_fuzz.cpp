// What ExifTool prints about a picture: any text gives tags with trimmed, non-empty names,
// each name once, never a crash.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "services/exiftool/exiftool_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const TMetadataMap tags = ParseExifToolOutput(std::string_view(reinterpret_cast<const char*>(data), size));
  std::set<QString> names;
  for (const auto& [name, value] : tags.Entries()) {
    if (name.isEmpty() || name != name.trimmed()) fuzz::Fault("a tag name is empty or untrimmed");
    if (!names.insert(name).second) fuzz::Fault("a tag name comes twice");
    if (tags.Value(name) != value) fuzz::Fault("a tag's value is not found under its name");
  }
  return 0;
}
