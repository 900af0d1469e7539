#pragma once
// Cursor files (.cur): a small directory of pictures, each with its hot spot. Reading
// takes the largest picture; its pixels may be a 1, 4 or 8-bit palette, 24 or 32-bit
// colour (with or without alpha) or an embedded PNG. Pixels the file's mask leaves out
// become transparent (alpha 0); pixels the mask would invert on the screen, which no
// other cursor system knows, are drawn black.
//
// Writing makes one 32-bit picture with alpha and its mask, the form every reader knows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/bitmap.h"

namespace quintaro {

struct CursorPicture {
  Bitmap picture;  // colour with an alpha plane
  int hotX = 0;
  int hotY = 0;
};

// Throws ImageError naming the file when it cannot be read or is not a cursor.
CursorPicture ReadCursorFile(const std::filesystem::path& file);
CursorPicture DecodeCursor(const std::uint8_t* data, std::size_t size, const std::string& name);

// The bytes of a .cur file holding `picture` (colour; its alpha plane, when it has one,
// is kept) with its hot spot. Throws ImageError for a picture larger than 256 x 256, an
// empty one or a hot spot outside it.
std::string EncodeCursor(const Bitmap& picture, int hotX, int hotY);

}  // namespace quintaro
