#include "engine/film/grain_picture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/bitmap_ops.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {

int GrainZoom(int resultWidth, int resultHeight) {
  return RoundToIntClamped(std::max(64.0, std::max(resultWidth, resultHeight) * 128.0 / 1000.0),
                           64, INT_MAX);
}

int ZoomedGrainSide(int side, int zoom) {
  return std::max(1, RoundToIntClamped(side * (zoom / 128.0), 1, INT_MAX));
}

Bitmap ZoomGrainTile(const Bitmap& grain, int zoom, int coverWidth, int coverHeight) {
  const int width = ZoomedGrainSide(grain.Width(), zoom);
  const int height = ZoomedGrainSide(grain.Height(), zoom);
  if (grain.Empty()) return Bitmap(width, height, grain.Format());
  // Lanczos keeps the grains round and soft at any zoom: a nearest-pixel enlargement would
  // show them as squares of zoom/128 pixels at full size.
  return ResampleTopLeft(grain, width, height, std::clamp(coverWidth, 1, width),
                         std::clamp(coverHeight, 1, height), ResampleFilter::Lanczos3);
}

Bitmap RepeatTile(const Bitmap& tile, int width, int height) {
  Bitmap out = Bitmap::Uninitialized(width, height, tile.Format());
  if (out.Empty() || tile.Empty()) return Bitmap(width, height, tile.Format());
  const std::size_t tileStride = tile.Stride(), outStride = out.Stride();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = tile.Row(y % tile.Height());
    std::uint8_t* row = out.Row(y);
    for (std::size_t at = 0; at < outStride; at += tileStride)
      std::memcpy(row + at, in, std::min(tileStride, outStride - at));
  }
  return out;
}

Bitmap GrainHelperFromTile(Bitmap tile, const FilmGeometry& geometry) {
  const int rw = geometry.resultWidth, rh = geometry.resultHeight;
  if (rw < 1 || rh < 1) return Bitmap();
  const int fullWidth = std::max(geometry.fullWidth, 1), fullHeight = std::max(geometry.fullHeight, 1);
  if (geometry.detailEngine) {
    // Only the top-left part is wanted: repeat the tile over that alone.
    return RepeatTile(tile, std::min(rw, fullWidth), std::min(rh, fullHeight));
  }
  // A tile as large as the area is the area itself (every full-size render).
  Bitmap full = tile.Width() == fullWidth && tile.Height() == fullHeight
                    ? std::move(tile)
                    : RepeatTile(tile, fullWidth, fullHeight);
  if (fullWidth == rw && fullHeight == rh) return full;
  return Resample(full, rw, rh, ResampleFilter::Linear);
}

Bitmap GrainOverlaid(const Bitmap& working, const Bitmap& helper) {
  Bitmap overlaid = working;
  MergeLayerInto(overlaid, helper, 0, 0, 255, static_cast<int>(BlendMode::Overlay));
  return overlaid;
}

}  // namespace quintaro
