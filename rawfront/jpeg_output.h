#pragma once
// Writing the developed picture: a JPEG whatever the name's extension, through a
// temporary name, so a failed save never leaves half a file or destroys an old one.

#include <filesystem>

#include "platform/bitmap.h"

namespace quintaro {

// At the image layer's default JPEG quality. Throws ImageError naming the file.
void SaveJpeg(const Bitmap& picture, const std::filesystem::path& file);

}  // namespace quintaro
