#include "platform/imageops/adjust.h"

#include <array>
#include <cmath>

#include "platform/imageops/row_bands.h"
#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Prepared once per call: brightness and contrast as a table, saturation as a factor.
struct Prepared {
  std::array<std::uint8_t, 256> tone{};
  bool tone_is_identity = true;
  double saturation_factor = 1.0;
};

Prepared Prepare(const BrightnessContrastSaturation& p) {
  Prepared out;
  const double brightness = std::exp2(ClampFinite(p.brightness, -10000.0, 10000.0) / 100.0);
  const double contrast = 1.0 + ClampFinite(p.contrast, -100.0, 10000.0) / 100.0;
  for (int v = 0; v < 256; ++v) {
    out.tone[v] = ToByteRange((v * brightness - 128.0) * contrast + 128.0);
    if (out.tone[v] != v) out.tone_is_identity = false;
  }
  out.saturation_factor = 1.0 + ClampFinite(p.saturation, -100.0, 10000.0) / 100.0;
  return out;
}

void ApplyRows(Bitmap& bitmap, const Prepared& p, RowRange rows) {
  const bool saturate = !bitmap.IsGray() && p.saturation_factor != 1.0;
  const std::size_t count = bitmap.Stride();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    if (!p.tone_is_identity)
      for (std::size_t i = 0; i < count; ++i) row[i] = p.tone[row[i]];
    if (!saturate) continue;
    const double f = p.saturation_factor;
    for (std::size_t i = 0; i < count; i += 3) {
      const int b = row[i], g = row[i + 1], r = row[i + 2];
      const double grey = GreyOf(r, g, b);
      row[i] = FastToByteRange(grey + (b - grey) * f);
      row[i + 1] = FastToByteRange(grey + (g - grey) * f);
      row[i + 2] = FastToByteRange(grey + (r - grey) * f);
    }
  }
}

void ApplyWhole(Bitmap& bitmap, const Prepared& p) {
  if (p.tone_is_identity && (bitmap.IsGray() || p.saturation_factor == 1.0)) return;
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) { ApplyRows(bitmap, p, rows); });
}

}  // namespace

void AdjustBrightnessContrastSaturation(Bitmap& bitmap, const BrightnessContrastSaturation& params) {
  ApplyWhole(bitmap, Prepare(params));
}

void AdjustBrightnessContrastSaturationRows(Bitmap& bitmap, const BrightnessContrastSaturation& params,
                                            RowRange rows) {
  ApplyRows(bitmap, Prepare(params), ClipRows(rows, bitmap.Height()));
}

void AdjustSaturation(Bitmap& bitmap, double percent) {
  ApplyWhole(bitmap, Prepare(BrightnessContrastSaturation{0.0, 0.0, percent}));
}

void Contrast(Bitmap& bitmap, double factor) {
  const double f = std::isnan(factor) ? 1.0 : ClampFinite(factor, 0.0, 1000.0);
  // Contrast c of the adjustment is the factor (f - 1) * 100.
  ApplyWhole(bitmap, Prepare(BrightnessContrastSaturation{0.0, (f - 1.0) * 100.0, 0.0}));
}

}  // namespace quintaro
