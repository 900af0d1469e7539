/*
 * Slots and spares go through one shape check, which decides between reuse and a new allocation.
 */
#include "engine/filters/scratch_set.h"

namespace quintaro {

namespace {
// Pixels are unset in a new bitmap and left over in a reused one, so callers fill it before
// reading.
Bitmap& Fit(std::optional<Bitmap>& s, int width, int height, PixelFormat format) {
  if (!s || s->Width() != width || s->Height() != height || s->Format() != format)
    s = Bitmap::Uninitialized(width, height, format);
  return *s;
}
}  // namespace

Bitmap& T8IEBitmapArray::Prepare(int slot, int width, int height, PixelFormat format) {
  return Fit(slots_.at(slot), width, height, format);
}

Bitmap& T8IEBitmapArray::PrepareSpare(int slot, int width, int height, PixelFormat format) {
  return Fit(spares_.at(slot), width, height, format);
}

void T8IEBitmapArray::Release() {
  for (std::optional<Bitmap>& s : slots_) s.reset();
  for (std::optional<Bitmap>& s : spares_) s.reset();
}

}  // namespace quintaro
