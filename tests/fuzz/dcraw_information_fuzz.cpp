// What dcraw -i -v prints about a RAW file, parsed for the picture's information: any
// text gives some fields, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/raw/dcraw_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quintaro::ParseDcrawInformation(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
