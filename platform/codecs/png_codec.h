#pragma once
// PNG read through libpng: every bit depth and colour type; 16-bit samples scaled to 8 bits,
// palettes expanded, transparency kept in the alpha plane. (Written by png_encoder.)

#include <filesystem>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

Bitmap DecodePng(ByteSpan data, const std::string& name);
PictureSize PngPictureSize(ByteSpan data, const std::string& name);

}  // namespace quintaro
