// The OpenEXR tools' read and conversion: any bytes give a linear picture or an ImageError,
// never a crash. A picture that reads has the size of its data window, within the pixel cap;
// squished, every channel ends finite and below white with alpha kept; shrunk and encoded,
// it gives one sRGB pixel for each block.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codecs/openexr_codec.h"
#include "platform/image_file.h"
#include "tools/hdr_common/linear_image.h"
#include "tools/hdr_common/tone_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  fuzz::Quiet();
  std::optional<LinearRgbaPicture> read;
  try {
    read = DecodeOpenExrLinear(ByteSpan(data, size), "input");
  } catch (const ImageError&) {
    return 0;
  }
  const std::int64_t width = std::int64_t{read->dataWindow.maxX} - read->dataWindow.minX + 1;
  const std::int64_t height = std::int64_t{read->dataWindow.maxY} - read->dataWindow.minY + 1;
  if (read->width <= 0 || read->height <= 0 || width != read->width || height != read->height ||
      width * height > kMaxPixels)
    fuzz::Fault("the picture's size is not its data window's");
  if (read->rgba.size() != static_cast<std::size_t>(width * height) * 4)
    fuzz::Fault("the pixels do not fill the picture");

  hdr::LinearImage image;
  image.width = read->width, image.height = read->height;
  image.rgba = std::move(read->rgba);
  hdr::Sanitise(image);
  const std::vector<float> sanitised = image.rgba;
  hdr::SquishDynamicRange(image);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(image.rgba[i + c]) || image.rgba[i + c] < 0.0f || image.rgba[i + c] > 0.951f)
        fuzz::Fault("a squished channel is not within 0 .. 0.95");
    if (!(image.rgba[i + 3] == sanitised[i + 3])) fuzz::Fault("squishing changed alpha");
  }
  const int factor = image.width > 64 || image.height > 64 ? 8 : 3;
  const hdr::LinearImage shrunk = hdr::Shrink(image, factor);
  if (shrunk.width != (image.width + factor - 1) / factor ||
      shrunk.height != (image.height + factor - 1) / factor)
    fuzz::Fault("the shrunk picture has the wrong size");
  if (hdr::ToSrgb8(shrunk).size() != static_cast<std::size_t>(shrunk.width) * shrunk.height * 3)
    fuzz::Fault("the sRGB bytes do not fill the picture");
  return 0;
}
