// The picture loader over every format it detects: any bytes give a picture or an
// ImageError, never a crash, and the header-only size agrees with the loader (it refuses
// what the loader refuses for its header, and gives the loaded picture's size). A JPEG
// decoded in row segments by several decompressors gives the same picture or message as
// one decompressor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  fuzz::Quiet();
  std::optional<Bitmap> picture;
  try {
    picture = LoadImageFromMemory(data, size, "input");
  } catch (const ImageError&) {
  }
  std::optional<PictureSize> header;
  try {
    header = ReadPictureSize(data, size, "input");
  } catch (const ImageError&) {
  }
  if (header && (header->width <= 0 || header->height <= 0 ||
                 std::int64_t{header->width} * header->height > kMaxPixels))
    fuzz::Fault("the header gives a size the loader refuses");
  if (picture) {
    if (picture->Empty()) fuzz::Fault("an empty picture loaded");
    if (!header || header->width != picture->Width() || header->height != picture->Height())
      fuzz::Fault("the header size differs from the loaded picture");
    // Every pixel is read, so a sanitizer sees any that the loader never wrote.
    unsigned sum = 0;
    for (int y = 0; y < picture->Height(); ++y) {
      const std::uint8_t* row = picture->Row(y);
      for (int x = 0; x < picture->Width() * picture->Channels(); ++x) sum += row[x];
      if (picture->HasAlpha())
        for (int x = 0; x < picture->Width(); ++x) sum += picture->AlphaRow(y)[x];
    }
    volatile unsigned keep = sum;
    (void)keep;
  }
  if (DetectImageFormat(data, size) == ImageFileFormat::Jpeg) {
    std::string messages[2];
    Bitmap pictures[2];
    const int sessions[2] = {1, 3};
    for (int i = 0; i < 2; ++i) try {
        pictures[i] = DecodeJpegWithSessions(ByteSpan(data, size), "input", sessions[i]);
      } catch (const ImageError& e) {
        messages[i] = e.what();
      }
    if (messages[0] != messages[1] || !(pictures[0] == pictures[1]))
      fuzz::Fault("a JPEG decoded in segments differs from its decode in one go");
  }
  return 0;
}
