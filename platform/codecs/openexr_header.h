#pragma once
// OpenEXR's classic reader allocates from its header before it reads: an attribute's value
// in the size the header declares, a preview of the width and height it names, a table of
// block offsets as long as the data window asks, buffers for a block as wide as the window
// or as large as the tiles it names. A header of a few hundred bytes could so
// ask for gigabytes. This walk checks those numbers against the bytes the file really holds
// before the library sees them.

#include <string>

#include "platform/codecs/codec_support.h"

namespace quintaro {

// Throws ImageError naming `name` when an attribute of any header claims more bytes than
// follow it, a preview claims more pixels than its value holds, a part's data window is
// larger than the loader takes, one block would take more than a quarter of a gigabyte
// uncompressed, or the parts' offset tables are longer than the file.
void CheckOpenExrHeader(ByteSpan data, const std::string& name);

}  // namespace quintaro
