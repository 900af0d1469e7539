/*
 * Blends one bitmap into another where they overlap, and keeps a stack of layers that are merged
 * through that same step. MergeLayerInto clips the overlap, brings the upper bitmap to the lower
 * one's format and lets one blender work on the rows in bands. LayerStack turns two layers'
 * positions into a relative offset before calling it. Layer 0 is the picture, which can't be
 * removed, and erasing a layer shifts the indices above it down by one.
 */
#include "platform/imageops/layers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/bitmap_ops.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

void MergeLayerInto(Bitmap& lower, const Bitmap& upper, int x, int y, int transparency, int blendCode) {
  if (&lower == &upper) {  // a picture merged with itself reads its pixels as they were
    const Bitmap copy = upper;
    MergeLayerInto(lower, copy, x, y, transparency, blendCode);
    return;
  }
  transparency = std::clamp(transparency, 0, 255);
  // The overlap in the lower layer's coordinates (64-bit: positions may be anything).
  const std::int64_t x0 = std::max<std::int64_t>(0, x), y0 = std::max<std::int64_t>(0, y);
  const std::int64_t x1 = std::min<std::int64_t>(lower.Width(), std::int64_t{x} + upper.Width());
  const std::int64_t y1 = std::min<std::int64_t>(lower.Height(), std::int64_t{y} + upper.Height());
  // Look the code up even when nothing is drawn, so an unknown code is always reported.
  (void)BlendModeForCode(blendCode);
  if (x1 <= x0 || y1 <= y0 || transparency == 0) return;

  Bitmap converted;
  const Bitmap* above = &upper;
  if (upper.Format() != lower.Format()) {
    converted = ToFormat(upper, lower.Format());
    above = &converted;
  }
  const int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
  const int channels = lower.Channels();
  // Where the overlap starts in the upper layer. With x = -3, x0 is 0 and ux is 3, so its first
  // three columns are skipped; with x = 5, x0 is 5 and ux is 0.
  const int ux = static_cast<int>(x0 - x), uy = static_cast<int>(y0 - y);
  const LayerBlender blender(blendCode, transparency, lower.Format(),
                             static_cast<std::size_t>(width) * static_cast<std::size_t>(height), above->HasAlpha());
  ForEachRowBand(width, height, [&](RowRange rows) {
    for (int r = rows.begin; r < rows.end; ++r) {
      // The alpha plane holds one byte per pixel, so its offset is ux alone, while the offset into
      // the pixel row is multiplied by channels.
      const std::uint8_t* alpha = above->HasAlpha() ? above->AlphaRow(uy + r) + ux : nullptr;
      blender.BlendRow(above->Row(uy + r) + static_cast<std::size_t>(ux) * channels, alpha,
                       lower.Row(static_cast<int>(y0) + r) + static_cast<std::size_t>(x0) * channels, width);
    }
  });
}

LayerStack::LayerStack(Bitmap picture) {
  Layer base;
  base.bitmap = std::move(picture);
  layers_.push_back(std::move(base));
}

void LayerStack::CheckIndex(int index, const char* what) const {
  if (index < 0 || index >= Count())
    throw ImageError(std::string(what) + ": no layer " + std::to_string(index) + " (there are " +
                     std::to_string(Count()) + ")");
}

Layer& LayerStack::At(int index) {
  CheckIndex(index, "LayerStack");
  return layers_[index];
}

const Layer& LayerStack::At(int index) const {
  CheckIndex(index, "LayerStack");
  return layers_[index];
}

int LayerStack::Add(Layer layer) {
  layers_.push_back(std::move(layer));
  return Count() - 1;
}

void LayerStack::Merge(int lower, int upper, bool removeUpper) {
  CheckIndex(lower, "LayerStack::Merge");
  CheckIndex(upper, "LayerStack::Merge");
  if (lower == upper) throw ImageError("LayerStack::Merge: a layer cannot be merged into itself");
  if (removeUpper && upper == 0) throw ImageError("LayerStack::Merge: the picture cannot be removed");
  Layer& down = layers_[lower];
  const Layer& up = layers_[upper];
  // The picture's own x and y are ignored, so values set on layer 0 through At don't move
  // anything.
  const std::int64_t lx = lower == 0 ? 0 : down.x, ly = lower == 0 ? 0 : down.y;
  const std::int64_t ux = upper == 0 ? 0 : up.x, uy = upper == 0 ? 0 : up.y;
  // Relative offsets beyond int range lie far outside any bitmap: nothing overlaps.
  const std::int64_t dx = std::clamp<std::int64_t>(ux - lx, -kMaxPixels, kMaxPixels);
  const std::int64_t dy = std::clamp<std::int64_t>(uy - ly, -kMaxPixels, kMaxPixels);
  MergeLayerInto(down.bitmap, up.bitmap, static_cast<int>(dx), static_cast<int>(dy), up.transparency, up.blendCode);
  // Erasing comes last because it invalidates down and up. If upper lies below lower, the merged
  // layer also moves: after Merge(2, 1) the result is at index 1.
  if (removeUpper) layers_.erase(layers_.begin() + upper);
}

// Each merge removes layer 1, so the next one up takes its index and the blending order stays
// bottom to top.
void LayerStack::MergeAll() {
  while (Count() > 1) Merge(0, 1, true);
}

void LayerStack::Remove(int index) {
  CheckIndex(index, "LayerStack::Remove");
  if (index == 0) throw ImageError("LayerStack::Remove: the picture cannot be removed");
  layers_.erase(layers_.begin() + index);
}

}  // namespace quintaro
