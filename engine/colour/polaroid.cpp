#include "engine/colour/polaroid.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/tones/basic_tones.h"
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

// Each fill is one colour, so what it makes of a byte depends on the byte and its channel
// alone: both fills together are one table per channel, made by merging them into a row
// of every byte value with the merge itself.
const ChannelLuts& FillTables() {
  static const ChannelLuts tables = [] {
    std::vector<std::uint8_t> ramp(256 * 3), row(256 * 3);
    for (int v = 0; v < 256; ++v) ramp[3 * v] = ramp[3 * v + 1] = ramp[3 * v + 2] = static_cast<std::uint8_t>(v);
    for (const Fill& fill : kFills) {
      for (int x = 0; x < 256; ++x) {
        row[3 * x] = fill.colour.b;
        row[3 * x + 1] = fill.colour.g;
        row[3 * x + 2] = fill.colour.r;
      }
      const LayerBlender blender(static_cast<int>(fill.mode), fill.transparency, PixelFormat::Bgr24, 256, false);
      blender.BlendRow(row.data(), nullptr, ramp.data(), 256);
    }
    ChannelLuts made;
    for (int v = 0; v < 256; ++v) {
      made.blue[v] = ramp[3 * v];
      made.green[v] = ramp[3 * v + 1];
      made.red[v] = ramp[3 * v + 2];
    }
    return made;
  }();
  return tables;
}

}  // namespace

void PolaroidRows(Bitmap& picture, RowRange rows) {
  AdjustBrightnessContrastSaturationRows(picture, kPolaroidAdjustment, rows);
  if (rows.Empty()) return;
  // The rows lie back to back.
  std::uint8_t* first = picture.Row(rows.begin);
  MapPixelsThroughLuts(first, first, nullptr, static_cast<std::size_t>(picture.Width()) * rows.Count(), FillTables());
}

void ApplyPolaroid(Bitmap& picture) {
  if (picture.IsGray() || picture.Empty()) return;
  RunStageBands(picture.Height(), [&](RowRange rows) { PolaroidRows(picture, rows); });
}

}  // namespace quintaro
