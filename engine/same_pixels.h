#pragma once
// Whether two bitmaps hold the same picture: size, format and every pixel byte (the alpha
// plane plays no part in the engine).

#include <cstring>

#include "platform/bitmap.h"

namespace quintaro {

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Format() == b.Format() &&
         (a.SizeBytes() == 0 || std::memcmp(a.Data(), b.Data(), a.SizeBytes()) == 0);
}

}  // namespace quintaro
