#pragma once
// A skin picture as Qt draws it: its own alpha when it has one, else transparent where it
// has the colour of its bottom-left pixel.

#include <QPixmap>

#include "platform/bitmap.h"

namespace quintaro {

QPixmap SkinPixmap(const Bitmap& picture);

}  // namespace quintaro
