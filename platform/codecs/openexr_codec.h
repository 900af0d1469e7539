#pragma once
// OpenEXR through the OpenEXR library, read only, tone-mapped to 8-bit sRGB (the operator is
// described in platform/image_file.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// RGB(A) and luminance-chroma files load as Bgr24, luminance-only ones as Gray8; alpha is kept.
Bitmap DecodeOpenExr(ByteSpan data, const std::string& name);
PictureSize OpenExrPictureSize(ByteSpan data, const std::string& name);

// A corner-inclusive rectangle of an OpenEXR file's pixel coordinates.
struct OpenExrWindow {
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

// An OpenEXR picture in linear light, not tone-mapped, for the programs that work on it as it
// is (the OpenEXR tools).
struct LinearRgbaPicture {
  int width = 0, height = 0;
  OpenExrWindow dataWindow, displayWindow;  // as the file gives them
  std::vector<float> rgba;  // 4 floats a pixel, rows top to bottom
};

// The same file checks, size cap and cleared pixels as DecodeOpenExr; luminance-only files
// give Y in R, G and B, and channels the file lacks read as 0 (alpha as 1). Throws ImageError.
LinearRgbaPicture DecodeOpenExrLinear(ByteSpan data, const std::string& name);

// The tone curve for one pixel of linear light (exposed for tests).
struct ToneMappedPixel {
  std::uint8_t r, g, b;
};
ToneMappedPixel ToneMapLinear(float r, float g, float b);
// The same for luminance alone.
std::uint8_t ToneMapLuminance(float y);

}  // namespace quintaro
