#pragma once
// Copies a picture into a bitmap that already has its size and format without allocating:
// the engine refreshes its working image and caches from the prepared image on every
// preparation, and fresh buffers cost a page fault per page.

#include "platform/band_runner.h"
#include "platform/bitmap.h"

namespace quintaro {

// Whether CopyPixelsInto writes `source` into `target`'s own buffer (same size and format,
// no alpha on either).
inline bool SameLayout(const Bitmap& target, const Bitmap& source) {
  return target.Width() == source.Width() && target.Height() == source.Height() &&
         target.Format() == source.Format() && !target.HasAlpha() && !source.HasAlpha();
}

inline void CopyPixelsInto(Bitmap& target, const Bitmap& source) {
  if (&target == &source) return;
  if (SameLayout(target, source)) {
    CopyBytes(target.Data(), source.Data(), source.SizeBytes());
    return;
  }
  target = source;
}

}  // namespace quintaro
