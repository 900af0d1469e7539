// The 1:1 view's part engine renders a part as the same part of the whole picture rendered at
// full size, for every effect that does not belong to the whole picture (the grain is drawn
// anew for each picture, so only its amount could be compared; it is left out here).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/brush_masks.h"
#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Smooth colour waves with some fine detail: every tone and hue, edges for the filters.
Bitmap Scene(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      // Stays within 18 and 238, so the cast to a byte cannot wrap. The green channel below
      // reaches 28 to 243 with its checks of 15.
      p[0] = static_cast<std::uint8_t>(128 + 110 * std::sin(x * 0.031 + y * 0.017));
      p[1] = static_cast<std::uint8_t>(128 + 100 * std::sin(y * 0.043) + ((x / 7 + y / 5) % 2) * 15);
      // The ramp runs from 0 to 254 and the pattern adds -6 to 6, so the ends need the clamp: x =
      // 0 gives -6, which becomes 0.
      p[2] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + ((x * y) % 13) - 6, 0, 255));
    }
  return b;
}

// The name goes into the failure message; the function changes a neutral record so that one effect
// is on.
struct Case {
  const char* name;
  std::function<void(TLomoProcessorParamsV2&)> set;
};

TEST(PartMatchesWhole, EveryEffectOfThePartIsThatOfTheWhole) {
  testing_support::TempFolder folder;
  const int W = 480, H = 320;
  const fs::path file = folder / "scene.png";
  // Both processors load the picture by its path, and the brush masks are found from the same
  // path, so everything has to be on disk before the cases run.
  SaveImageFile(Scene(W, H), file);
  // Every brush painted across the part's right edge; the saturation brush only beside the
  // part, which still loses its saturation as the whole picture does.
  fs::create_directories(folder / "Quintaro");
  for (const BrushDescription& d : kBrushes) {
    Bitmap mask(W, H, PixelFormat::Gray8);
    // The part ends at x = 339. Masks from 250 on rise by 4 a pixel and are full from 314, so the
    // compared area holds untouched, rising and strongly painted pixels. The saturation mask
    // starts at 400, wholly outside the part.
    const int from = d.brush == Brush::Saturation ? 400 : 250;
    for (int y = 0; y < H; ++y)
      for (int x = from; x < W; ++x) mask.Row(y)[x] = static_cast<std::uint8_t>(std::min(255, (x - from) * 4));
    SaveBrushMaskFile(mask, BrushMaskFileName(file, d.brush));
  }
  // One effect at a time, so a difference points to its cause. The brush cases at the end set only
  // a strength, as the painted masks decide where they act.
  const std::vector<Case> cases = {
      {"contrast", [](auto& r) { r.ApplyContrast = 1, r.Contrast = 40; }},
      {"smart contrast", [](auto& r) { r.ApplySmartContrast = 1, r.SmartContrast = 60; }},
      {"saturation", [](auto& r) { r.ApplySaturation = 1, r.Saturation = 40; }},
      {"vibrance", [](auto& r) { r.ApplySmartSaturation = 1, r.Vibrance = 50; }},
      {"temperature", [](auto& r) { r.ApplyTemperature = 1, r.Temperature = 50; }},
      {"tint", [](auto& r) { r.ApplyTint = 1, r.Tint = -40; }},
      {"brightness", [](auto& r) { r.ApplyBrightness = 1, r.Brightness = 30; }},
      {"lights", [](auto& r) { r.ApplyLights = 1, r.Lights = -50; }},
      {"shadows", [](auto& r) { r.ApplyShadows = 1, r.Shadows = 50; }},
      {"fill light", [](auto& r) { r.ApplyFillLight = 1; }},
      {"sharpen", [](auto& r) { r.ApplySharpen = 1, r.Sharpness = 60; }},
      {"unsharp",
       [](auto& r) { r.ApplyUnsharpMask = 1, r.Sharpness = 60, r.SharpenRadius = 3, r.SharpenMasking = 20; }},
      {"blur", [](auto& r) { r.ApplyBlur = 1, r.Blur = 40; }},
      {"glow", [](auto& r) { r.ApplyGlow = 1, r.Glow = 50; }},
      {"cross process", [](auto& r) { r.ApplyCrossProcess = 1, r.CrossProcessStrength = 80; }},
      {"colour popup",
       [](auto& r) {
         // The 5 sets bits 0 and 2, so two colours of the set are chosen and the rest of the
         // picture falls to the surrounding saturation.
         r.ApplyColorPopup = 1, r.PopupColors = 5, r.PopupSurroundingSaturation = 20, r.PopupColorsTolerance = 30;
       }},
      {"desaturation", [](auto& r) { r.ApplyDesaturation = 1, r.DesaturationType = dtContrast; }},
      {"rose and green", [](auto& r) { r.ApplyRoseNGreen = 1; }},
      {"teknikolor", [](auto& r) { r.ApplyTekniKolor = 1; }},
      {"infrared", [](auto& r) { r.ApplyInfraRed = 1; }},
      {"polaroid", [](auto& r) { r.ApplyPolaroid = 1; }},
      {"red contrast", [](auto& r) { r.ApplyRedContrast = 1, r.RedContrast = 40; }},
      {"lights colour", [](auto& r) { r.ApplyLightsColor = 1, r.LightsHue = 40, r.LightsSaturation = 60; }},
      {"shadows colour", [](auto& r) { r.ApplyShadowsColor = 1, r.ShadowsHue = 200, r.ShadowsSaturation = 60; }},
      {"chroma noise", [](auto& r) { r.ApplyChromaNoiseReduction = 1, r.ChromaNoiseReduction = 50; }},
      {"luminance noise",
       [](auto& r) {
         r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = 50, r.LuminanceNoiseTreshold = 20;
       }},
      {"smooth skin", [](auto& r) { r.ApplySmoothSkin = 1; }},
      {"blur channel", [](auto& r) { r.ApplyBlurChannel = 1; }},
      {"chromatic aberration",
       [](auto& r) { r.ApplyChromaticAberrationRemoval = 1, r.ChromaticAberrationRemoval = 50; }},
      {"layer",
       [](auto& r) {
         // The blur makes the layer depend on neighbouring pixels, so this case tests more than
         // the blending of single pixels.
         r.ApplyLayer = 1, r.LayerParams.LayerBlendMode = 4, r.LayerParams.LayerTransparency = 140;
         r.LayerParams.LayerBlur = 6, r.LayerParams.LayerContrast = 30;
       }},
      {"light balance", [](auto& r) { r.ApplyLightBalance = 1, r.LeftCrop = 50; }},
      {"vivid", [](auto& r) { r.ApplyVividColors = 1; }},
      {"exposure", [](auto& r) { r.ApplyExposure = 1, r.TopCrop = 40; }},
      {"lighten brush", [](auto& r) { r.LightenBrush = 120; }},
      {"darken brush", [](auto& r) { r.DarkenBrush = 120; }},
      {"soften brush", [](auto& r) { r.SoftenBrush = 200; }},
      {"sharpen brush", [](auto& r) { r.SharpenBrush = 200; }},
      {"saturation brush", [](auto& r) { r.SaturationBrush = 200; }},
  };
  const Rect crop{100, 60, 339, 219};
  // Filters with a radius reach beyond the part near its border, so a band of 40 pixels on each
  // side is left out of the comparison.
  const int margin = 40;
  for (const Case& c : cases) {
    TLomoProcessorParamsV2 record = NeutralParams();
    c.set(record);
    // New processors for each case keep results of an earlier effect from reaching the next one.
    TLomoProcessor whole, part;
    // The result height equals the picture's own height, and for the part the height of the crop,
    // so both render at 1:1 and their pixels can be compared directly.
    whole.SetResultImageHeight(H);
    whole.PrepairImage(file);
    whole.ApplyEffects(record);
    part.SetPartImageVisible(true);
    part.SetResultImageHeight(crop.Height());
    part.PrepairImage(file, crop);
    // Has to come after the whole picture is rendered and before the part is. Otherwise the part
    // would not work from the same reference, and effects that use it could differ in tone.
    part.ForceToneReference(whole.GetToneReference());  // as the editor hands it over
    part.ApplyEffects(record);
    const Bitmap a = Crop(whole.BitmapWithEffects(), crop);
    const Bitmap& b = part.BitmapWithEffects();
    // The loops below index both pictures with the sizes of the first, so a mismatch has to stop
    // the test here.
    ASSERT_EQ(a.Width(), b.Width()) << c.name;
    ASSERT_EQ(a.Height(), b.Height()) << c.name;
    int worst = 0, differing = 0;
    for (int y = margin; y < a.Height() - margin; ++y)
      for (int x = 3 * margin; x < 3 * (a.Width() - margin); ++x) {
        // The bytes are widened to int before the subtraction, so 10 - 12 gives -2 and not 254.
        const int d = std::abs(a.Row(y)[x] - b.Row(y)[x]);
        worst = std::max(worst, d);
        differing += d > 2;
      }
    // Two levels of rounding difference per channel are accepted. There is one verdict per case,
    // not one per byte, and a failure lets the remaining effects run.
    EXPECT_LE(worst, 2) << c.name << ": " << differing << " values differ by more than 2";
  }
}

}  // namespace
}  // namespace quintaro
