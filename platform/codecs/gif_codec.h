#pragma once
// GIF through giflib: the first frame, drawn on the logical screen.

#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

// The canvas is the logical screen, grown to hold the first frame if it sticks out. With a
// transparent colour the bitmap has an alpha plane (0 there and outside the frame);
// otherwise the parts outside the frame take the background colour.
Bitmap DecodeGif(ByteSpan data, const std::string& name);
PictureSize GifPictureSize(ByteSpan data, const std::string& name);

}  // namespace quintaro
