// The settings file: any bytes read as some values or none, never a crash, and a write
// keeps every value that could be read before it.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  fuzz::Quiet();
  const auto home = fuzz::PrivateFolder();
  std::filesystem::create_directories(home / "Tarvolt");
  std::ofstream(home / "Tarvolt" / "Fuzz.conf", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const RegistryKey key(home, "Software\\Tarvolt\\Fuzz");
  std::vector<std::pair<std::string, std::optional<RegistryValue>>> before;
  for (const std::string& name : key.ValueNames()) before.emplace_back(name, key.Read(name));
  key.Exists();

  key.WriteDword("Added by the fuzzer", 7);
  if (key.ReadDword("Added by the fuzzer") != 7) fuzz::Fault("a written value does not read back");
  for (const auto& [name, value] : before)
    if (!SameRegistryName(name, "Added by the fuzzer") && key.Read(name) != value)
      fuzz::Fault("a write changed another value");
  return 0;
}
