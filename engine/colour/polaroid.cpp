#include "engine/colour/polaroid.h"

#include <vector>

#include "platform/band_runner.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/blend_modes.h"

namespace quintaro {

namespace {

constexpr BrightnessContrastSaturation kPolaroidAdjustment{0.0, 20.0, 50.0};

// The two fills, in the order they are merged: colour, blend, transparency.
struct Fill {
  Rgb colour;
  BlendMode mode;
  int transparency;
};
constexpr Fill kFills[] = {
    {Rgb{7, 1, 66}, BlendMode::Exclusion, 255},
    {Rgb{222, 155, 130}, BlendMode::Multiply, 64},
};

}  // namespace

void PolaroidRows(Bitmap& picture, RowRange rows) {
  AdjustBrightnessContrastSaturationRows(picture, kPolaroidAdjustment, rows);
  const int width = picture.Width();
  const std::size_t pixels = static_cast<std::size_t>(width) * rows.Count();
  for (const Fill& fill : kFills) {
    // A layer of one colour is the same row over and over: one row of it is enough.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = fill.colour.b;
      row[3 * x + 1] = fill.colour.g;
      row[3 * x + 2] = fill.colour.r;
    }
    const LayerBlender blender(static_cast<int>(fill.mode), fill.transparency, PixelFormat::Bgr24,
                               pixels, false);
    for (int y = rows.begin; y < rows.end; ++y) blender.BlendRow(row.data(), nullptr, picture.Row(y), width);
  }
}

void ApplyPolaroid(Bitmap& picture) {
  if (picture.IsGray() || picture.Empty()) return;
  RunStageBands(picture.Height(), [&](RowRange rows) { PolaroidRows(picture, rows); });
}

}  // namespace quintaro
