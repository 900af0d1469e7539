#pragma once
// Windows bitmaps: read 8-bit palette, 24 and 32-bit (bottom-up and top-down); write
// 24-bit colour or 8-bit grey.

#include <filesystem>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// An 8-bit file whose palette is all grey loads as Gray8. A 32-bit file with an alpha mask
// keeps its alpha unless every alpha value is 0 (writers that leave the byte unset).
Bitmap DecodeBmp(ByteSpan data, const std::string& name);
PictureSize BmpPictureSize(ByteSpan data, const std::string& name);

// Bottom-up, uncompressed; alpha is dropped.
void EncodeBmp(const Bitmap& bitmap, const std::filesystem::path& path,
               const std::filesystem::path& target);

}  // namespace quintaro
