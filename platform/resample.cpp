/*
 * Scales a bitmap, or a rectangular part of the scaled result, by picking nearest pixels or by a
 * vertical pass followed by a horizontal one. The public functions check what is special to them
 * and all end in ResamplePartWith, which validates sizes, answers unscaled requests with a copy or
 * crop, and sets up matching lists of source and target planes. Output rows are shared out in
 * chunks among the bands; the weight tables are built beforehand and only read, while scratch
 * buffers belong to one band. Since an output row depends on the source alone, it does not matter
 * which band makes it.
 */
#include "platform/resample.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/band_runner.h"
#include "platform/bitmap_ops.h"
#include "platform/resample_rows.h"
#include "platform/resample_taps.h"
#include "platform/row_chunks.h"

namespace quintaro {

namespace {

// One plane of a bitmap: the pixels or the alpha.
struct Plane {
  const std::uint8_t* data;
  std::size_t stride;
  int channels;
  const std::uint8_t* Row(int y) const { return data + stride * y; }
};

// The writable counterpart of Plane. It has no channel count, because to[p] has the same layout as
// from[p] and the loops take the count from there.
struct TargetPlane {
  std::uint8_t* data;
  std::size_t stride;
  std::uint8_t* Row(int y) const { return data + stride * y; }
};

// The planes of `region` of the source, which starts at its top-left corner: rows keep the
// whole picture's stride.
std::vector<Plane> SourcePlanes(const Bitmap& source, Rect region) {
  const std::size_t left = static_cast<std::size_t>(region.left);
  // Columns are counted in bytes here: a region starting at pixel 10 of a 3-channel picture starts
  // 30 bytes into the row.
  std::vector<Plane> planes{
      {source.Row(region.top) + left * source.Channels(), source.Stride(), source.Channels()}};
  // Alpha has one byte per pixel and rows packed without padding, so its stride is the width of
  // the whole picture, not that of the region.
  if (source.HasAlpha())
    planes.push_back({source.AlphaRow(region.top) + left, static_cast<std::size_t>(source.Width()), 1});
  return planes;
}

// Lists the planes in the order of SourcePlanes, pixels first and alpha second. The target's alpha
// must exist before this call, or the two lists would differ in length.
std::vector<TargetPlane> TargetPlanes(Bitmap& target) {
  std::vector<TargetPlane> planes{{target.Data(), target.Stride()}};
  if (target.HasAlpha())
    planes.push_back({target.AlphaRow(0), static_cast<std::size_t>(target.Width())});
  return planes;
}

// The source scaled to full.width x full.height, of which the part of the target planes'
// size (part.width x part.height) with its top-left corner at (origin.width, origin.height)
// is made.
struct Sizes {
  // Also carries the origin of the part, where width and height mean the x and y offsets.
  int width, height;
};

void ResampleNearest(const std::vector<Plane>& from, Sizes source, const std::vector<TargetPlane>& to,
                     Sizes full, Sizes part, Sizes origin, int bands) {
  // The source column of each output pixel is the same in every row, so it is looked up once. The
  // indices count from the region's left edge, which the plane pointers already include.
  std::vector<int> columns(part.width);
  for (int x = 0; x < part.width; ++x)
    columns[x] = NearestSourceIndex(source.width, full.width, origin.width + x);
  RowChunks chunks(part.height, bands);
  RunBands(bands, [&](int) {
    // A band keeps fetching row ranges until none are left, so its own number is of no interest.
    // Bands write to separate target rows.
    for (RowRange rows; chunks.Next(rows);)
      for (int y = rows.begin; y < rows.end; ++y) {
        const int sy = NearestSourceIndex(source.height, full.height, origin.height + y);
        for (std::size_t p = 0; p < from.size(); ++p)
          NearestPass(from[p].Row(sy), columns.data(), part.width, from[p].channels, to[p].Row(y));
      }
  });
}

// The table of the whole axis, cut to the `count` positions from `offset` on.
AxisTaps PartTaps(int source, int full, int offset, int count, ResampleFilter filter, int tapMultiple,
                  int bands) {
  // Building the table for the full size first gives the part the very weights it has in the whole
  // picture, hence the same bytes. With offset 100, count 50 and 4 taps, 100 positions and 400
  // weights go from the front, and 50 positions and 200 weights stay. Needs offset + count <=
  // full, which ResamplePartWith has checked.
  AxisTaps taps = BuildAxisTaps(source, full, filter, tapMultiple, bands);
  taps.first.erase(taps.first.begin(), taps.first.begin() + offset);
  taps.first.resize(count);
  taps.weights.erase(taps.weights.begin(), taps.weights.begin() + static_cast<std::ptrdiff_t>(offset) * taps.taps);
  taps.weights.resize(static_cast<std::size_t>(count) * taps.taps);
  return taps;
}

void ResampleFiltered(const std::vector<Plane>& from, Sizes source, const std::vector<TargetPlane>& to,
                      Sizes full, Sizes part, Sizes origin, ResampleFilter filter, int bands, RowKernels kernels) {
  // Kernels of a few taps run straight over the interleaved values; wider ones over one
  // plane per channel with taps rounded up for the vector loop.
  const bool fewTaps = MaxTaps(source.width, full.width, filter) <= kInterleavedTapLimit;
  // HorizontalPass reads taps in blocks of eight and needs the rounded-up table; the interleaved
  // loop takes the exact number.
  const AxisTaps across = PartTaps(source.width, full.width, origin.width, part.width, filter,
                                   fewTaps ? 1 : kHorizontalTapMultiple, bands);
  // The vertical pass copes with any number of taps, odd ones included, so nothing is rounded up
  // here.
  const AxisTaps down = PartTaps(source.height, full.height, origin.height, part.height, filter, 1, bands);
  // Only the source columns the part reaches are summed down.
  int sourceWidth = 0;
  for (int x = 0; x < part.width; ++x) sourceWidth = std::max(sourceWidth, across.first[x] + across.taps);
  // Rounded-up taps may reach past a narrow source: 5 columns with 8 taps from position 0 give 8,
  // cut back to 5 so that no byte beyond the region's rows is summed.
  sourceWidth = std::min(sourceWidth, source.width);
  RowChunks chunks(part.height, bands);
  RunBands(bands, [&](int) {
    // The vertical sums of one row, then one plane per channel, zero past the source
    // width for the rounded-up taps.
    const std::size_t planeSize = std::max(sourceWidth, across.taps);
    // Allocated inside the band function, so bands never share scratch memory. Three values per
    // column are enough for the pixels as well as for the alpha.
    std::vector<std::int16_t> interleaved(static_cast<std::size_t>(sourceWidth) * 3);
    // Zeroed once only: later rows overwrite just the first sourceWidth values of a plane, so the
    // tail read by the rounded-up taps stays zero. A 5-column source with 8 taps gets planes of 8
    // values, the last 3 zero.
    std::vector<std::int16_t> split(fewTaps ? 0 : planeSize * 3, 0);
    std::int16_t* const planes[3] = {
        split.data(), fewTaps ? nullptr : split.data() + planeSize,
        fewTaps ? nullptr : split.data() + 2 * planeSize};  // no planes for few taps
    std::vector<const std::uint8_t*> tapRows(down.taps);
    for (RowRange rows; chunks.Next(rows);)
      for (int y = rows.begin; y < rows.end; ++y)
        for (std::size_t p = 0; p < from.size(); ++p) {
          const int channels = from[p].channels;
          // The taps of an output row are consecutive source rows, starting at down.first[y].
          for (int k = 0; k < down.taps; ++k) tapRows[k] = from[p].Row(down.first[y] + k);
          // A single channel is already a plane, so its sums go straight into planes[0] and need
          // no splitting; three channels go through the interleaved buffer first.
          std::int16_t* mid = channels == 3 || fewTaps ? interleaved.data() : planes[0];
          VerticalPass(tapRows.data(), down.Weights(y), down.taps,
                       static_cast<std::size_t>(sourceWidth) * channels, mid, kernels);
          if (fewTaps) {
            HorizontalPassInterleaved(mid, across, channels, to[p].Row(y), kernels);
            continue;
          }
          if (channels == 3) SplitChannels(mid, sourceWidth, planes);
          HorizontalPass(planes, across, channels, to[p].Row(y), kernels);
        }
  });
}

// The part of the resampled region at (left, top) with the given row loops.
Bitmap ResamplePartWith(const Bitmap& source, Rect region, int fullWidth, int fullHeight, int left, int top,
                        int width, int height, ResampleFilter filter, RowKernels kernels, int threads) {
  // Comparing with fullWidth - left rather than adding left + width keeps the check free of
  // integer overflow. It comes first because PartTaps relies on these bounds.
  if (fullWidth < 1 || fullHeight < 1 || width < 1 || height < 1 || left < 0 || top < 0 ||
      width > fullWidth - left || height > fullHeight - top)
    throw ImageError("Resample: invalid target " + std::to_string(width) + "x" +
                     std::to_string(height) + " at " + std::to_string(left) + "," + std::to_string(top) +
                     " of " + std::to_string(fullWidth) + "x" + std::to_string(fullHeight));
  if (source.Empty())
    throw ImageError("Resample: the source picture is empty (" +
                     std::to_string(source.Width()) + "x" + std::to_string(source.Height()) +
                     ")");
  // An empty region stands for the whole picture; callers pass Rect{0, 0, -1, -1} for it. Both
  // ends of a Rect are included, hence the - 1.
  if (region.Empty()) region = Rect{0, 0, source.Width() - 1, source.Height() - 1};
  if (region.left < 0 || region.top < 0 || region.right >= source.Width() || region.bottom >= source.Height())
    throw ImageError("Resample: the region reaches outside the " + std::to_string(source.Width()) + "x" +
                     std::to_string(source.Height()) + " source");
  // Nothing is scaled, so the pixels are taken over exactly and no filter can alter them.
  if (fullWidth == region.Width() && fullHeight == region.Height()) {
    // A part as large as the source can only be the whole source here, as the region cannot exceed
    // the source nor the part the region.
    if (width == source.Width() && height == source.Height()) return source;
    // The part's offset counts from the region: region.left 20, left 5 and width 10 cut out
    // columns 25 to 34.
    return Crop(source, Rect{region.left + left, region.top + top, region.left + left + width - 1,
                             region.top + top + height - 1});
  }
  // The pixels start out undefined; the row loops below write each one. Alpha is added before
  // TargetPlanes takes its pointers.
  Bitmap target = Bitmap::Uninitialized(width, height, source.Format());
  if (source.HasAlpha()) target.EnsureAlpha();
  // More bands than output rows would find no work.
  const int bands = std::min(threads > 0 ? threads : LogicalProcessorCount(), height);
  const std::vector<Plane> from = SourcePlanes(source, region);
  const std::vector<TargetPlane> to = TargetPlanes(target);
  const Sizes sourceSize{region.Width(), region.Height()}, full{fullWidth, fullHeight},
      part{width, height}, origin{left, top};
  if (filter == ResampleFilter::Nearest)
    ResampleNearest(from, sourceSize, to, full, part, origin, bands);
  else
    ResampleFiltered(from, sourceSize, to, full, part, origin, filter, bands, kernels);
  return target;
}

}  // namespace

Bitmap Resample(const Bitmap& source, int width, int height, ResampleFilter filter,
                int threads) {
  return ResampleWithKernels(source, width, height, filter, BestRowKernels(), threads);
}

Bitmap ResampleWithKernels(const Bitmap& source, int width, int height, ResampleFilter filter,
                           RowKernels kernels, int threads) {
  // Checked here as well so that the message names only the size; the later check would also
  // mention an offset the caller never gave.
  if (width < 1 || height < 1)
    throw ImageError("Resample: invalid target size " + std::to_string(width) + "x" +
                     std::to_string(height));
  return ResamplePartWith(source, Rect{0, 0, -1, -1}, width, height, 0, 0, width, height, filter, kernels,
                          threads);
}

Bitmap ResampleTopLeft(const Bitmap& source, int fullWidth, int fullHeight, int width, int height,
                       ResampleFilter filter, int threads) {
  return ResamplePartWith(source, Rect{0, 0, -1, -1}, fullWidth, fullHeight, 0, 0, width, height, filter,
                          BestRowKernels(), threads);
}

// Both ends of the part count, so columns 10 to 19 ask for a width of 10. Whether it lies inside
// the full size is checked in ResamplePartWith.
Bitmap ResamplePart(const Bitmap& source, int fullWidth, int fullHeight, Rect part, ResampleFilter filter,
                    int threads) {
  return ResamplePartWith(source, Rect{0, 0, -1, -1}, fullWidth, fullHeight, part.left, part.top, part.Width(),
                          part.Height(), filter, BestRowKernels(), threads);
}

Bitmap ResampleRegion(const Bitmap& source, Rect from, int width, int height, ResampleFilter filter,
                      int threads) {
  // An empty region has to be refused here, since ResamplePartWith would take it to mean the whole
  // picture.
  if (width < 1 || height < 1 || from.Empty())
    throw ImageError("Resample: invalid target size " + std::to_string(width) + "x" +
                     std::to_string(height) + " or empty region");
  return ResamplePartWith(source, from, width, height, 0, 0, width, height, filter, BestRowKernels(), threads);
}

}  // namespace quintaro
