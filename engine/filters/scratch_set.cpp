#include "engine/filters/scratch_set.h"

namespace quintaro {

Bitmap& T8IEBitmapArray::Prepare(int slot, int width, int height, PixelFormat format) {
  std::optional<Bitmap>& s = slots_.at(slot);
  if (!s || s->Width() != width || s->Height() != height || s->Format() != format)
    s = Bitmap::Uninitialized(width, height, format);
  return *s;
}

void T8IEBitmapArray::Release() {
  for (std::optional<Bitmap>& s : slots_) s.reset();
}

}  // namespace quintaro
