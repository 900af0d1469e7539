#pragma once
// JPEG 2000 through OpenJPEG: JP2 files and bare J2K codestreams, read only.

#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// One component: grey; two: grey and alpha; three or more: colour (sYCC converted), with a
// fourth as alpha. Samples of any precision are scaled to 8 bits; subsampled components
// are spread over the pixels they cover. Partial codestreams are refused.
Bitmap DecodeJpeg2000(ByteSpan data, const std::string& name);
PictureSize Jpeg2000PictureSize(ByteSpan data, const std::string& name);

}  // namespace quintaro
