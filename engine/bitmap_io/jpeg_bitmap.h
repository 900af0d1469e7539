#pragma once
// JPEG files of the editor's own pictures (the screen-sized copies, the picture shown at
// the next start).

#include <filesystem>

#include "platform/bitmap.h"

namespace quintaro {

// Baseline JPEG, standard Huffman tables, one interleaved scan, quality 90, 4:2:0 (grey
// bitmaps as one-component files), so the built-in decoder reads it back. Written
// atomically: on any failure the old file is untouched and ImageError (or the file
// error) propagates. An empty bitmap is refused.
void SaveBitmapAsJpeg(const Bitmap& bitmap, const std::filesystem::path& path);

// Reads the whole file and decodes it with the built-in decoder (jpeg_decoder.h) into
// `target`, as a colour bitmap. True when it did; false, with `target` untouched, when
// the data is not a JPEG that decoder reads (not a JPEG, cut short, progressive, ...).
// File errors (a missing or unreadable file) throw std::runtime_error naming the file.
bool LoadJpegToBitmap(Bitmap& target, const std::filesystem::path& path);

}  // namespace quintaro
