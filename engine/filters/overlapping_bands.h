#pragma once
// Runs a filter over horizontal bands of a bitmap on threads of their own. Each band
// carries `margin` extra rows above and below (clipped at the picture's edges), so a
// filter that reaches no further than the margin gives, in the band's core rows,
// exactly what it gives on the whole picture. Only the core rows are copied back.

#include <functional>

#include "engine/filters/scratch_set.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

// 4 bands on machines with at most 4 logical processors, else 8.
int FilterBandCountFor(int logicalProcessors);
// The band count of this machine.
int FilterBandCount();

// Band `band` (1..count) of a picture `height` rows high, h = height div count:
// the rows it is filtered with, (band-1)h - margin .. band*h + margin - 1 clipped to
// the picture (band 1 from row 0, the last band to the last row).
RowRange FilterBandRows(int height, int band, int count, int margin);
// The rows band `band` gives back: (band-1)h .. band*h - 1, the last band to the end.
// Empty for every band but the last when height < count.
RowRange FilterBandCore(int height, int band, int count);

// Splits `bitmap` into `bandCount` (1..8) bands in the slots of `scratch`, runs
// `filter` on each band bitmap on its own thread, and copies the core rows back.
// Bands without core rows are neither copied nor filtered. When any band fails, the
// bitmap is left unchanged and the first failure is rethrown once all bands ended.
// The alpha plane is not touched. Throws std::invalid_argument for a bad band count.
void RunOverlappingBands(Bitmap& bitmap, int margin, T8IEBitmapArray& scratch, int bandCount,
                         const std::function<void(Bitmap& band)>& filter);

// The same for filters that write their result elsewhere: `filter(band, out)` fills
// `out`, the slot's spare bitmap of the band's size and format, from `band`.
void RunOverlappingBandsInto(Bitmap& bitmap, int margin, T8IEBitmapArray& scratch, int bandCount,
                             const std::function<void(const Bitmap& band, Bitmap& out)>& filter);

}  // namespace quintaro
