#pragma once
// Layers over a picture: each layer has a bitmap (with an optional alpha plane), a
// position that may be negative, a transparency 0..255 (255 opaque) and a blend code
// (blend_modes.h). Merging blends a layer into the one below with the one merge formula
//   out = ToByteRange(below * (1 - a) + blend(below, above) * a),
//   a = alpha * (transparency / 255 / 255)
// where the layer overlaps the one below; whatever lies outside it is dropped, so a layer
// larger than the picture or partly off its edge is clipped and never read or written out
// of bounds. The lower layer keeps its size and its own alpha plane.

#include <vector>

#include "platform/bitmap.h"

namespace quintaro {

struct Layer {
  Bitmap bitmap;           // colour or grey; converted to the lower layer's format when merged
  int x = 0;               // top-left corner on the picture; may be negative
  int y = 0;
  int transparency = 255;  // 0 invisible .. 255 opaque (clamped)
  int blendCode = 0;       // unknown codes blend as normal (logged once)
};

// Blends `upper` into `lower` with its top-left corner at (x, y) of `lower`: the merge
// every caller uses (layers, watermarks, polaroid fills). Large merges run over the band
// runner. `upper` may be `lower` itself (a picture screened with itself).
void MergeLayerInto(Bitmap& lower, const Bitmap& upper, int x, int y, int transparency, int blendCode);

// A picture (layer 0, whose position counts as (0, 0)) with layers above it.
class LayerStack {
 public:
  explicit LayerStack(Bitmap picture);

  // Layers including the picture.
  int Count() const { return static_cast<int>(layers_.size()); }
  // Throws ImageError for an index outside 0..Count()-1.
  Layer& At(int index);
  const Layer& At(int index) const;
  Bitmap& Picture() { return layers_[0].bitmap; }
  const Bitmap& Picture() const { return layers_[0].bitmap; }

  // Adds a layer on top; returns its index.
  int Add(Layer layer);

  // Merges layer `upper` into layer `lower` (at their relative positions) with the upper
  // layer's blend code, transparency and alpha plane; then removes the upper layer unless
  // told not to. Throws ImageError for bad or equal indices.
  void Merge(int lower, int upper, bool removeUpper = true);

  // Merges layers 1, 2, ... into the picture in that order and removes them.
  void MergeAll();

  // Removes layer `index` (1..Count()-1; the picture cannot be removed).
  void Remove(int index);

 private:
  void CheckIndex(int index, const char* what) const;
  std::vector<Layer> layers_;
};

}  // namespace quintaro
