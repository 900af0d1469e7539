#include "platform/resample.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/band_runner.h"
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

struct TargetPlane {
  std::uint8_t* data;
  std::size_t stride;
  std::uint8_t* Row(int y) const { return data + stride * y; }
};

std::vector<Plane> SourcePlanes(const Bitmap& source) {
  std::vector<Plane> planes{{source.Data(), source.Stride(), source.Channels()}};
  if (source.HasAlpha())
    planes.push_back({source.AlphaRow(0), static_cast<std::size_t>(source.Width()), 1});
  return planes;
}

std::vector<TargetPlane> TargetPlanes(Bitmap& target) {
  std::vector<TargetPlane> planes{{target.Data(), target.Stride()}};
  if (target.HasAlpha())
    planes.push_back({target.AlphaRow(0), static_cast<std::size_t>(target.Width())});
  return planes;
}

void ResampleNearest(const std::vector<Plane>& from, int sourceWidth, int sourceHeight,
                     const std::vector<TargetPlane>& to, int width, int height, int bands) {
  std::vector<int> columns(width);
  for (int x = 0; x < width; ++x) columns[x] = NearestSourceIndex(sourceWidth, width, x);
  RowChunks chunks(height, bands);
  RunBands(bands, [&](int) {
    for (RowRange rows; chunks.Next(rows);)
      for (int y = rows.begin; y < rows.end; ++y) {
        const int sy = NearestSourceIndex(sourceHeight, height, y);
        for (std::size_t p = 0; p < from.size(); ++p)
          NearestPass(from[p].Row(sy), columns.data(), width, from[p].channels, to[p].Row(y));
      }
  });
}

void ResampleFiltered(const std::vector<Plane>& from, int sourceWidth, int sourceHeight,
                      const std::vector<TargetPlane>& to, int width, int height,
                      ResampleFilter filter, int bands, RowKernels kernels) {
  // Kernels of a few taps run straight over the interleaved values; wider ones over one
  // plane per channel with taps rounded up for the vector loop.
  const bool fewTaps = MaxTaps(sourceWidth, width, filter) <= kInterleavedTapLimit;
  const AxisTaps across = BuildAxisTaps(sourceWidth, width, filter,
                                        fewTaps ? 1 : kHorizontalTapMultiple, bands);
  const AxisTaps down = BuildAxisTaps(sourceHeight, height, filter, 1, bands);
  RowChunks chunks(height, bands);
  RunBands(bands, [&](int) {
    // The vertical sums of one row, then one plane per channel, zero past the source
    // width for the rounded-up taps.
    const std::size_t planeSize = std::max(sourceWidth, across.taps);
    std::vector<std::int16_t> interleaved(static_cast<std::size_t>(sourceWidth) * 3);
    std::vector<std::int16_t> split(fewTaps ? 0 : planeSize * 3, 0);
    std::int16_t* const planes[3] = {
        split.data(), fewTaps ? nullptr : split.data() + planeSize,
        fewTaps ? nullptr : split.data() + 2 * planeSize};  // no planes for few taps
    std::vector<const std::uint8_t*> tapRows(down.taps);
    for (RowRange rows; chunks.Next(rows);)
      for (int y = rows.begin; y < rows.end; ++y)
        for (std::size_t p = 0; p < from.size(); ++p) {
          const int channels = from[p].channels;
          for (int k = 0; k < down.taps; ++k) tapRows[k] = from[p].Row(down.first[y] + k);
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

}  // namespace

Bitmap Resample(const Bitmap& source, int width, int height, ResampleFilter filter,
                int threads) {
  return ResampleWithKernels(source, width, height, filter, BestRowKernels(), threads);
}

Bitmap ResampleWithKernels(const Bitmap& source, int width, int height, ResampleFilter filter,
                           RowKernels kernels, int threads) {
  if (width < 1 || height < 1)
    throw ImageError("Resample: invalid target size " + std::to_string(width) + "x" +
                     std::to_string(height));
  if (source.Empty())
    throw ImageError("Resample: the source picture is empty (" +
                     std::to_string(source.Width()) + "x" + std::to_string(source.Height()) +
                     ")");
  if (width == source.Width() && height == source.Height()) return source;

  Bitmap target = Bitmap::Uninitialized(width, height, source.Format());
  if (source.HasAlpha()) target.EnsureAlpha();
  const int bands = std::min(threads > 0 ? threads : LogicalProcessorCount(), height);
  const std::vector<Plane> from = SourcePlanes(source);
  const std::vector<TargetPlane> to = TargetPlanes(target);
  if (filter == ResampleFilter::Nearest)
    ResampleNearest(from, source.Width(), source.Height(), to, width, height, bands);
  else
    ResampleFiltered(from, source.Width(), source.Height(), to, width, height, filter, bands,
                     kernels);
  return target;
}

}  // namespace quintaro
