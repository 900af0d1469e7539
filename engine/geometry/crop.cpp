/*
 * Both forms rest on Crop; the in-place one replaces the bitmap with its result.
 */
#include "engine/geometry/crop.h"

#include "platform/bitmap_ops.h"

namespace quintaro {

void CropBitmap(Bitmap& bitmap, Rect rect) {
  if (!bitmap.Empty() && rect == FullRect(bitmap)) return;
  // If Crop throws, the assignment never runs.
  bitmap = Crop(bitmap, rect);
}

Bitmap CropBitmapCopy(const Bitmap& source, Rect rect) { return Crop(source, rect); }

}  // namespace quintaro
