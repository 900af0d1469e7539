#pragma once
// PNG through libpng: every bit depth and colour type; 16-bit samples scaled to 8 bits,
// palettes expanded, transparency kept in the alpha plane.

#include <filesystem>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

Bitmap DecodePng(ByteSpan data, const std::string& name);
PictureSize PngPictureSize(ByteSpan data, const std::string& name);

// 8-bit grey or RGB, with alpha when the bitmap has it; Paeth filter, zlib level 0..9.
void EncodePng(const Bitmap& bitmap, const std::filesystem::path& path, int compressionLevel,
               const std::filesystem::path& target);

}  // namespace quintaro
