#pragma once
// Our bitmaps shown by Qt: a copy of a colour or grey bitmap as a QImage. Colour comes out
// as 32-bit RGB, the format screens and Qt's backing stores draw without converting, so a
// picture is converted once when it is handed over, not at every paint.

#include <QImage>

#include "platform/bitmap.h"

namespace quintaro {

// A null image for an empty bitmap; Format_Grayscale8 for grey, Format_RGB32 for colour.
QImage ToQImage(const Bitmap& bitmap);
// The same into `image`, reusing its pixels when it already has the size and format and
// shares them with no other image (a view that shows one picture after another).
void ToQImage(const Bitmap& bitmap, QImage& image);

// A picture from Qt (the clipboard's) as a colour bitmap; its alpha is dropped, not blended.
// Empty for a null image; throws ImageError for one of more than kMaxPixels pixels.
Bitmap FromQImage(const QImage& image);

}  // namespace quintaro
