#pragma once
// The polaroid look: a little more contrast and colour, then a dark violet laid over with the
// exclusion blend (lifting the blacks, cooling the lights) and a warm skin colour multiplied in
// at a quarter strength.

#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

// The look on rows `rows` of a colour picture (each row on its own, so bands may share it).
void PolaroidRows(Bitmap& picture, RowRange rows);

// The look on the whole picture, over the band runner.
void ApplyPolaroid(Bitmap& picture);

}  // namespace quintaro
