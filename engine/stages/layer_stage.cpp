// The adjustment layer, applied after the stages on every application: a processed copy of
// the picture (or of the prepared image) blended over or under the working image at full
// opacity and cached, then mixed into the working image with the layer's transparency. Only
// a change of the transparency reuses the cached layer image.
//
// The layer image is built in place in its cache (no further full-size copy), which matters
// when a full-size picture is rendered to a file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/copy_pixels.h"
#include "engine/layer_merge.h"
#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

namespace {

inline constexpr int kMaxLayerBlur = 50;

// Every setting of the layer except its transparency, which only the final mix reads.
bool SameLayerImage(const TLayerParams& a, const TLayerParams& b) {
  return a.LayerBlendMode == b.LayerBlendMode &&
         a.LayerBaseImageSource == b.LayerBaseImageSource && a.LayerPosition == b.LayerPosition &&
         a.LayerBrightnes == b.LayerBrightnes && a.LayerContrast == b.LayerContrast &&
         a.LayerSaturation == b.LayerSaturation && a.LayerBlur == b.LayerBlur &&
         (a.LayerNegative != 0) == (b.LayerNegative != 0);
}

bool SameSize(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Format() == b.Format();
}

// `above` becomes itself blended with `blendCode` over `below` at full opacity: the merge of
// the layer merge formula, written into the upper image instead of the lower one.
void BlendOverInto(Bitmap& above, const Bitmap& below, int blendCode) {
  const LayerBlender blender(blendCode, 255, above.Format(), above.PixelCount(), false);
  const std::size_t stride = above.Stride();
  ForEachRowBand(above.Width(), above.Height(), [&](RowRange rows) {
    std::vector<std::uint8_t> row(stride);
    for (int y = rows.begin; y < rows.end; ++y) {
      std::memcpy(row.data(), below.Row(y), stride);
      blender.BlendRow(above.Row(y), nullptr, row.data(), above.Width());
      std::memcpy(above.Row(y), row.data(), stride);
    }
  });
}

}  // namespace

void TLomoProcessor::ApplyLayer(TLayerParams layerParams) {
  layerParams.LayerBlur = std::clamp(layerParams.LayerBlur, 0, kMaxLayerBlur);
  layerParams.LayerTransparency = std::clamp(layerParams.LayerTransparency, 0, 255);
  const int transparency = layerParams.LayerTransparency;
  const bool rebuild = !SameLayerImage(layerParams, PriorLayerParams) || ForceLayerRefresh ||
                       (PriorLayerParams.LayerTransparency == 0 && transparency > 0) ||
                       CachedLayerGeneration != PreparedImageGeneration ||
                       !SameSize(CachedLayerBitmap, imgBaseWithEffects);
  PriorLayerParams = layerParams;
  LomoProcessorParams.ApplyLayer = 1;
  // An invisible layer is not built: raising the transparency from 0 builds it.
  if (transparency == 0) return;
  if (rebuild) BuildLayerImage(layerParams);
  MergeLayers(CachedLayerBitmap, imgBaseWithEffects, transparency, imgBaseWithEffects);
  // Without caching (a render to a file) the layer image is not kept.
  if (!CacheBitmaps) CachedLayerBitmap = Bitmap();
}

void TLomoProcessor::BuildLayerImage(const TLayerParams& p) {
  const Bitmap& w = imgBaseWithEffects;
  const Bitmap& source = p.LayerBaseImageSource == lisStart ? imgBase : w;
  if (!SameSize(source, w))
    throw ImageError("The adjustment layer's picture does not match the working image");
  Bitmap& layer = CachedLayerBitmap;
  if (!SameSize(layer, source) || layer.HasAlpha()) layer = Bitmap();  // freed before the copy
  CopyPixelsInto(layer, source);

  if (p.LayerBrightnes != 0 || p.LayerContrast != 0 || p.LayerSaturation != 0)
    AdjustBrightnessContrastSaturation(
        layer, {static_cast<double>(p.LayerBrightnes), static_cast<double>(p.LayerContrast),
                static_cast<double>(p.LayerSaturation)});
  if (p.LayerBlur > 0) {
    // Stated for the full-size picture; the detail engine shows it at full size. The blur
    // runs in place over the band runner, the same bytes as the band-threaded filter.
    const double radius =
        FPartImageVisible || nFullImageHeight <= 0
            ? p.LayerBlur
            : static_cast<double>(w.Height()) * p.LayerBlur / nFullImageHeight;
    GaussianBlur(layer, radius);
  }
  if (p.LayerNegative != 0) Negative(layer);

  // On top, the processed copy is blended over the picture; at the bottom it covers the
  // picture and the picture is blended over it. Either way at full opacity.
  if (p.LayerPosition == lpBottom)
    MergeLayerInto(layer, w, 0, 0, 255, p.LayerBlendMode);
  else
    BlendOverInto(layer, w, p.LayerBlendMode);
  CachedLayerGeneration = PreparedImageGeneration;
  ForceLayerRefresh = false;
  LastTrace.layerBuilt = true;
}

}  // namespace quintaro
