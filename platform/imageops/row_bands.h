#pragma once
// How the whole-bitmap forms of the image operations spread their rows: over the
// band runner's eight stage bands for pictures large enough to pay for the threads,
// inline for small ones (brush previews, masks of a few thousand pixels).

#include <functional>
#include <vector>

#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

// Where a whole-bitmap filter runs: split over the band runner, or all on the calling
// thread (for callers that already run one band per thread, such as the band-threaded
// filter helpers, so threads are not started inside threads).
enum class RowThreads { BandRunner, CallingThread };

// Pictures with fewer pixels than this run on the calling thread.
inline constexpr std::size_t kInlineRowsPixelLimit = std::size_t{1} << 16;

// The bands: one band of all rows for small pictures or the calling thread, else the
// non-empty stage bands.
std::vector<RowRange> RowBands(int width, int height, RowThreads threads = RowThreads::BandRunner);

// Runs work(rows) over row bands that together cover 0..height-1 once each.
void ForEachRowBand(int width, int height, const std::function<void(RowRange rows)>& work);

// Makes `pixels` (same size and format) the bitmap's pixels, keeping the bitmap's alpha
// plane: the whole-bitmap forms of filters that cannot work in place end with this.
void AdoptPixels(Bitmap& bitmap, Bitmap&& pixels);

// Rows of `rows` limited to 0..height (may come back empty).
RowRange ClipRows(RowRange rows, int height);

}  // namespace quintaro
