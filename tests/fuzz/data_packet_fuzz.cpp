// The dictionary's XML data packets: any bytes give tables or std::runtime_error, never a
// crash, and tables read from them are written and read again as the same tables (a
// throw there is a fault too: it would stop the user's save).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "services/dictionary/dictionary_files.h"

namespace {

template <typename Table>
std::optional<Table> Read(Table (*read)(const QByteArray&), const QByteArray& xml) {
  try {
    return read(xml);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto table = Read(&TranslationsFromXml, xml)) {
    const TranslationTable again = TranslationsFromXml(TranslationsToXml(*table));
    if (again.rows != table->rows || again.nextId != table->nextId)
      fuzz::Fault("saved translations read back as others");
  }
  if (const auto table = Read(&LanguagesFromXml, xml)) {
    const LanguageTable again = LanguagesFromXml(LanguagesToXml(*table));
    if (again.rows != table->rows || again.nextId != table->nextId)
      fuzz::Fault("saved languages read back as others");
  }
  return 0;
}
