#pragma once
// PNG writing: 8-bit grey or RGB, with alpha when the bitmap has it, every row Paeth
// filtered. The image data is compressed in groups of rows on every processor this process
// may use, each group on its own, and the groups joined into the one zlib stream PNG holds:
// a 24 MP picture no longer waits for one thread's deflate. The grouping depends only on the
// picture's size, so the same picture always gives the same bytes.

#include <filesystem>

#include "platform/bitmap.h"

namespace quintaro {

// Writes `bitmap` to `path` at zlib level `compressionLevel` (clamped to 0..9). Throws
// ImageError naming `target` (the user's name for the file) when it cannot be written.
void EncodePng(const Bitmap& bitmap, const std::filesystem::path& path, int compressionLevel,
               const std::filesystem::path& target);

}  // namespace quintaro
