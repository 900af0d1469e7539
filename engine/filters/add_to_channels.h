#pragma once
// Raises every channel of every pixel by `value`, saturating at 255 (the sharpen
// masking lifts its edges mask with it).

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

// Colour and grey bitmaps alike; the alpha plane is not touched.
void AddToChannels(Bitmap& bitmap, std::uint8_t value);

}  // namespace quintaro
