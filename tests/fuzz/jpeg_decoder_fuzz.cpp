// libFuzzer target: any input decodes to a picture or to nothing, never a crash, and the
// SSE2 and portable paths agree on the result and every byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  Bitmap fast, portable;
  const JpegResult a = DecodeJpeg(data, size, fast, JpegCodePath::Fastest);
  const JpegResult b = DecodeJpeg(data, size, portable, JpegCodePath::Portable);
  if (a != b || !(fast == portable)) std::abort();
  return 0;
}
