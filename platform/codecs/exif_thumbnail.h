#pragma once
// The small JPEG a camera keeps in a picture's Exif block (its second directory). A
// film-roll thumbnail taken from it skips decoding the whole picture.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/codecs/byte_source.h"

namespace quintaro {

// The thumbnail's JPEG bytes from the Exif block of the JPEG in `source`; empty when there
// is none, or when its directory or its bytes lie outside the block.
std::vector<std::uint8_t> ExifThumbnailBytes(const ByteSource& source);

// The embedded thumbnail standing in for the picture to be shrunk into boxWidth x
// boxHeight. Its pixels are stored the way the picture's are (the Exif orientation covers
// both), so it is used as it is, except that bars a camera added to fit its thumbnail
// format are cut off: the middle part in the picture's proportions is kept, when that
// drops at most a quarter of a side. nullopt when there is none, it does not decode, it is
// turned otherwise than the picture, its proportions are further off, or it is smaller
// than the picture fitted into the box (a thumbnail is never enlarged). Never throws on
// bad data; `name` stands for the file in the decoder's messages.
std::optional<Bitmap> ExifThumbnailForBox(const ByteSource& source, int boxWidth, int boxHeight,
                                          const std::string& name);

}  // namespace quintaro
