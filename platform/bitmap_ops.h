#pragma once
// Whole-bitmap basics: fill, crop, canvas, negative, format conversion, rectangle copy.

#include "platform/bitmap.h"

namespace quintaro {

// Fills every pixel; a grey bitmap takes the grey of the colour.
void Fill(Bitmap& bitmap, Rgb colour);

// The pixels of `rect` (both ends included), clipped to the bitmap. Throws ImageError
// when nothing of the rectangle lies inside. The alpha plane is cropped too.
Bitmap Crop(const Bitmap& source, Rect rect);

// A width x height canvas filled with `background`, with `source` drawn at (left, top);
// parts of the source outside the canvas are dropped.
Bitmap ResizeCanvas(const Bitmap& source, int width, int height, int left, int top,
                    Rgb background);

// 255 - value in every channel (alpha unchanged).
void Negative(Bitmap& bitmap);

// Grey by the program's grey formula; a grey source is copied.
Bitmap ToGray(const Bitmap& source);
// Grey copied into all three channels; a colour source is copied.
Bitmap ToColor(const Bitmap& source);
// Same format as `like` (colour or grey), converting when needed.
Bitmap ToFormat(const Bitmap& source, PixelFormat format);

// Copies `sourceRect` of `source` to `target` with its top-left corner at (x, y), clipped
// to both bitmaps. Formats are converted when they differ. Alpha is not copied.
void CopyRect(const Bitmap& source, Rect sourceRect, Bitmap& target, int x, int y);

// The whole bitmap as a rectangle.
inline Rect FullRect(const Bitmap& bitmap) {
  return Rect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1};
}

// `rect` limited to the bitmap (may come back empty).
Rect ClipRect(Rect rect, int width, int height);

}  // namespace quintaro
