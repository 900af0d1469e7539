#pragma once
// OpenEXR through the OpenEXR library, read only, tone-mapped to 8-bit sRGB (the operator is
// described in platform/image_file.h).

#include <cstdint>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// RGB(A) and luminance-chroma files load as Bgr24, luminance-only ones as Gray8; alpha is kept.
Bitmap DecodeOpenExr(ByteSpan data, const std::string& name);
PictureSize OpenExrPictureSize(ByteSpan data, const std::string& name);

// The tone curve for one pixel of linear light (exposed for tests).
struct ToneMappedPixel {
  std::uint8_t r, g, b;
};
ToneMappedPixel ToneMapLinear(float r, float g, float b);
// The same for luminance alone.
std::uint8_t ToneMapLuminance(float y);

}  // namespace quintaro
