// The tab-separated text of the dictionary's import: any bytes give pairs, never a crash,
// and the pairs exported and imported again are the same pairs.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/dictionary/dictionary_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto pairs = ParseTabSeparated(bytes);
  if (ParseTabSeparated(FormatTabSeparated(pairs)) != pairs)
    fuzz::Fault("exported pairs import as other pairs");
  return 0;
}
