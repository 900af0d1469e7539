#pragma once
// Crops of the engine and the editor. Every rectangle includes both its ends
// (platform/bitmap.h's Rect): (0, 0, W - 1, H - 1) is the whole picture.

#include "platform/bitmap.h"

namespace quintaro {

// Cuts `bitmap` down to `rect` in place, clipped to the bitmap; the whole picture
// leaves it unchanged. Throws ImageError (bitmap unchanged) when nothing of the
// rectangle lies inside.
void CropBitmap(Bitmap& bitmap, Rect rect);

// A cropped copy (clipped the same way); the source is unchanged.
Bitmap CropBitmapCopy(const Bitmap& source, Rect rect);
// The same for the masks and band bitmaps (one bitmap type serves both).
inline Bitmap CropIEBitmapCopy(const Bitmap& source, Rect rect) { return CropBitmapCopy(source, rect); }

}  // namespace quintaro
