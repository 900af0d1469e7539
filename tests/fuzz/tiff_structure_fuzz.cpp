// The directories of a TIFF structure: any bytes give directories whose entries lie inside
// the file and values read without a fault; a chain of directories that loops ends.

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

#include "fuzz/fuzz_support.h"
#include "platform/codecs/tiff_structure.h"

namespace {

using namespace quintaro;

void Walk(const TiffStructure& tiff, std::uint32_t offset, std::size_t size, std::set<std::uint32_t>& seen,
          int depth) {
  while (offset != 0 && depth < 8 && seen.insert(offset).second) {
    const auto directory = tiff.ReadDirectory(offset);
    if (!directory) return;
    if (directory->End() > size) fuzz::Fault("a directory reaches past the file");
    for (const TiffStructure::Entry& entry : directory->entries) {
      if (entry.entryOffset + 12 > size) fuzz::Fault("an entry lies outside the file");
      if (!entry.Inline() && entry.valueOffset + entry.valueSize > size && tiff.Number(entry))
        fuzz::Fault("a value outside the file was read");
      tiff.Text(entry);
      if (entry.tag == tiff_tag::kExifDirectory || entry.tag == tiff_tag::kGpsDirectory ||
          entry.tag == tiff_tag::kInteroperabilityDirectory)
        if (const auto child = tiff.Number(entry)) Walk(tiff, *child, size, seen, depth + 1);
    }
    offset = directory->next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemorySource source(std::span<const std::uint8_t>(data, size));
  const auto tiff = TiffStructure::Open(source);
  if (!tiff) return 0;
  std::set<std::uint32_t> seen;
  Walk(*tiff, tiff->FirstDirectory(), size, seen, 0);
  return 0;
}
