#pragma once
// Our bitmaps shown by Qt: a copy of a colour or grey bitmap as a QImage.

#include <QImage>

#include "platform/bitmap.h"

namespace quintaro {

// A null image for an empty bitmap.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace quintaro
