#pragma once
// Copies a picture into a bitmap that already has its size and format without allocating:
// the engine refreshes its working image and caches from the prepared image on every
// preparation, and fresh buffers cost a page fault per page.

#include <cstring>

#include "platform/bitmap.h"

namespace quintaro {

inline void CopyPixelsInto(Bitmap& target, const Bitmap& source) {
  if (&target == &source) return;
  if (target.Width() == source.Width() && target.Height() == source.Height() &&
      target.Format() == source.Format() && !target.HasAlpha() && !source.HasAlpha()) {
    if (source.SizeBytes() > 0) std::memcpy(target.Data(), source.Data(), source.SizeBytes());
    return;
  }
  target = source;
}

}  // namespace quintaro
