#pragma once
// Copies a picture into a bitmap that already has its size and format without allocating:
// the engine refreshes its working image and caches from the prepared image on every
// preparation, and fresh buffers cost a page fault per page.

#include "platform/band_runner.h"
#include "platform/bitmap.h"

namespace quintaro {

inline void CopyPixelsInto(Bitmap& target, const Bitmap& source) {
  if (&target == &source) return;
  if (target.Width() == source.Width() && target.Height() == source.Height() &&
      target.Format() == source.Format() && !target.HasAlpha() && !source.HasAlpha()) {
    CopyBytes(target.Data(), source.Data(), source.SizeBytes());
    return;
  }
  target = source;
}

}  // namespace quintaro
