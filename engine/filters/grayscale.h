#pragma once
// The engine's quick grey of a picture before its grey median: (R + G + B) div 3 in all
// three channels. The last row and the last column keep their colour; the median that
// follows smooths them with their neighbours, and pictures made so stay as they were.

#include "platform/bitmap.h"

namespace quintaro {

// In place; a grey bitmap is left as it is (it is already grey).
void Grayscale(Bitmap& bitmap);

}  // namespace quintaro
