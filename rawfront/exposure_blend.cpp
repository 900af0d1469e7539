/*
 * Blends the three developments into one picture, a row at a time. Compose has the two Add
 * functions make a layer each, with a mask computed from Low, and then merges them over a copy of
 * Low. The layers only point to Mid and High, so the developments must outlive them.
 */
#include "rawfront/exposure_blend.h"

#include <cstring>
#include <string>

#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"
#include "rawfront/purple_glow.h"

namespace quintaro {

namespace {

enum class MaskKind { Grey, InvertedGrey };

Bitmap BaseMask(const Bitmap& low, MaskKind kind, bool widenRange) {
  // May start uninitialized because the loop below writes every pixel of every row.
  Bitmap mask = Bitmap::Uninitialized(low.Width(), low.Height(), PixelFormat::Gray8);
  const int xor_mask = kind == MaskKind::InvertedGrey ? 0xFF : 0;  // 255 - v
  ForEachRowBand(low.Width(), low.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint8_t* s = low.Row(y);
      std::uint8_t* d = mask.Row(y);
      // The step of 3 and the order blue, green, red take Low as 24-bit colour; LoadDevelopment
      // has removed any alpha. The XOR turns a grey of 200 into 55 for the inverted mask.
      for (int x = 0; x < low.Width(); ++x, s += 3) d[x] = static_cast<std::uint8_t>(GreyOf(s[2], s[1], s[0]) ^ xor_mask);
    }
  });
  if (widenRange) GaussianBlur(mask, WidenRangeRadius(low.Width(), low.Height()));
  return mask;
}

void CheckDevelopments(const TDevelopments& developments) {
  const Bitmap& low = developments.Low;
  if (!developments.Complete())
    throw ImageError("The three developments are missing or differ in size (" + std::to_string(low.Width()) +
                     " x " + std::to_string(low.Height()) + " base)");
}

}  // namespace

bool TDevelopments::Complete() const {
  const auto same = [&](const Bitmap& b) {
    return b.Width() == Low.Width() && b.Height() == Low.Height() && !b.IsGray();
  };
  // Low is tested for being empty first, since three empty bitmaps would agree in size.
  return !Low.Empty() && !Low.IsGray() && same(Mid) && same(High);
}

// Whole-number division: 6000 x 4000 gives radius 18, while a longer side of 333 or less gives 0.
// A small preview thus gets a proportionally smaller blur than the full picture.
int WidenRangeRadius(int width, int height) { return (3 * (width > height ? width : height)) / 1000; }

TBlendLayer AddRecoveryLayer(const TDevelopments& developments, const TBlendControls& controls) {
  CheckDevelopments(developments);
  return {&developments.Mid, BaseMask(developments.Low, MaskKind::Grey, controls.widenRange), controls.recovery,
          BlendMode::Multiply};
}

TBlendLayer AddFillLightLayer(const TDevelopments& developments, const TBlendControls& controls) {
  CheckDevelopments(developments);
  return {&developments.High, BaseMask(developments.Low, MaskKind::InvertedGrey, controls.widenRange),
          controls.filllight, BlendMode::Screen};
}

Bitmap Compose(const TDevelopments& developments, const TBlendControls& controls) {
  CheckDevelopments(developments);
  const TBlendLayer layers[] = {AddRecoveryLayer(developments, controls), AddFillLightLayer(developments, controls)};
  const Bitmap& low = developments.Low;
  const int width = low.Width();
  const std::size_t pixels = low.PixelCount();
  const LayerBlender recovery(static_cast<int>(layers[0].mode), layers[0].transparency, PixelFormat::Bgr24, pixels);
  const LayerBlender filllight(static_cast<int>(layers[1].mode), layers[1].transparency, PixelFormat::Bgr24, pixels);
  Bitmap picture = Bitmap::Uninitialized(width, low.Height());
  // Each row goes through both merges and the glow removal while it is in the cache.
  ForEachRowBand(width, low.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::uint8_t* out = picture.Row(y);
      // Copying a whole stride relies on both bitmaps having the same width and pixel format.
      std::memcpy(out, low.Row(y), low.Stride());
      // Both merges work in place on `out`: the fill light is screened over the result of the
      // recovery, not over Low, so swapping the two calls would change the picture. The masks
      // still come from the untouched Low.
      recovery.BlendRow(layers[0].picture->Row(y), layers[0].mask.Row(y), out, width);
      filllight.BlendRow(layers[1].picture->Row(y), layers[1].mask.Row(y), out, width);
      if (controls.purpleGlowRemove) RemovePurpleGlowRow(out, width);
    }
  });
  return picture;
}

}  // namespace quintaro
