#pragma once
// OpenEXR's classic reader fills pixels from its own buffer even where a line decompressed
// short (a data window wider than the lines the file holds): the picture would show memory
// the library never wrote. OpenEXR's core library checks each block's size on its own, so
// every block is decompressed through it once before the pixels are read.

#include <string>

#include "platform/codecs/codec_support.h"

namespace quintaro {

// Throws ImageError naming `name` unless every scan-line block (or every tile of the full-size
// level) of the file's first part reads and decompresses to the size its header gives.
void CheckOpenExrBlocks(ByteSpan data, const std::string& name);

}  // namespace quintaro
