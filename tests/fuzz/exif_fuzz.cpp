// The Exif reader (a TIFF structure, or a JPEG's header segments and their Exif block) and
// the Exif copy made for a new picture: any bytes give fields or nothing, never a crash,
// and a copied block keeps its headers and reads back with no orientation other than 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codecs/jpeg_metadata.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/exif.h"

namespace {

using namespace quintaro;

void CheckCopy(std::span<const std::uint8_t> copy) {
  const auto info = copy.size() > kExifHeaderSize ? ReadExif(copy.subspan(kExifHeaderSize)) : std::nullopt;
  if (!IsExifPayload(copy) || !info) fuzz::Fault("the Exif copy does not read back");
  if (info->orientation > 1) fuzz::Fault("the Exif copy keeps an orientation");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::span<const std::uint8_t> bytes(data, size);
  ReadExif(bytes);

  // The bytes as the body of an Exif block.
  std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  if (const auto copy = AdaptExifForCopy(payload, 40, 30)) {
    constexpr std::size_t kHeaders = kExifHeaderSize + 8;  // "Exif\0\0" and the TIFF header
    if (copy->size() < kHeaders || !std::equal(copy->begin(), copy->begin() + kHeaders, payload.begin()))
      fuzz::Fault("the Exif copy changed its headers");
    CheckCopy(*copy);
  }
  AdaptXmpForCopy(bytes, 40, 30);

  // The bytes as a JPEG whose metadata a saved picture takes over.
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    const auto file = fuzz::PrivateFolder() / "input.jpg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (const JpegMarker& marker : MetadataMarkersForCopy(file, 40, 30))
      if (marker.code == 0xE1 && IsExifPayload(marker.payload)) CheckCopy(marker.payload);
  }
  return 0;
}
