#pragma once
// Binary PGM and PPM (P5, P6) with 8 or 16-bit samples, as dcraw writes them.

#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// Samples are scaled by round(v * 255 / maxval).
Bitmap DecodePnm(ByteSpan data, const std::string& name);
PictureSize PnmPictureSize(ByteSpan data, const std::string& name);

}  // namespace quintaro
