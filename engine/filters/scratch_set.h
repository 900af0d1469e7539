#pragma once
// The scratch set of the band-threaded filters: eight band bitmaps that an engine (or
// any other owner) keeps for its whole life and lends to every filter call, so a
// preview refresh on pictures of one size allocates nothing. Filters that cannot work in
// place write into a spare bitmap of the same slot. A set is never used by two threads
// at once; each engine owns its own.

#include <array>
#include <optional>

#include "platform/bitmap.h"

namespace quintaro {

class T8IEBitmapArray {
 public:
  static constexpr int kSlots = 8;

  // Slot 0..7 holding a bitmap of exactly this size and format; the slot's bitmap is
  // replaced only when its size or format differs. The contents are left as they were.
  Bitmap& Prepare(int slot, int width, int height, PixelFormat format);

  // The slot's spare bitmap, prepared the same way.
  Bitmap& PrepareSpare(int slot, int width, int height, PixelFormat format);

  bool Present(int slot) const { return slots_.at(slot).has_value(); }
  // The slot's bitmap; the slot must be present.
  Bitmap& At(int slot) { return slots_.at(slot).value(); }
  const Bitmap& At(int slot) const { return slots_.at(slot).value(); }
  Bitmap& Spare(int slot) { return spares_.at(slot).value(); }

  // Frees every bitmap present (spares too) and leaves every slot empty.
  void Release();

 private:
  std::array<std::optional<Bitmap>, kSlots> slots_;
  std::array<std::optional<Bitmap>, kSlots> spares_;
};

// Frees every bitmap present in the set; empty slots stay empty.
inline void Destroy8BitmapArray(T8IEBitmapArray& set) { set.Release(); }

}  // namespace quintaro
