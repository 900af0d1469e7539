#include "engine/baseline_record.h"

#include <array>
#include <cstring>
#include <string_view>

#include "engine/params_fields.h"

namespace quintaro {

namespace {

inline constexpr std::array<std::string_view, 98> kZeroFields{
    "ApplyBlurChannel", "BiColorBalance", "ApplyChromaNoiseReduction", "ChromaNoiseReduction",
    "ApplyLuminanceNoiseReduction", "LuminanceNoiseReduction", "LuminanceNoiseRestore",
    "ApplyContrast", "Contrast", "ApplySmartContrast", "Rotation", "ApplyTemperature",
    "Temperature", "ApplyTint", "Tint", "ApplySaturation", "Saturation", "ApplySmartSaturation",
    "Vibrance", "ApplyVividColors", "SoftenBrushNoise", "ApplyBrightness", "Brightness",
    "ApplyExposure", "TopCrop", "ApplyLightBalance", "LeftCrop", "ApplySharpen", "Sharpness",
    "SharpenRadius", "SharpenMasking", "SmartContrast", "ApplyUnsharpMask", "RightCrop",
    "DeepSkySaturation", "DeepSkyRange", "DeepSkyLightness", "ApplyRGBIntensity",
    "RGBIntensityParams", "RedContrast", "GreenContrast", "BlueContrast", "ApplyVignette",
    "VignetteStregth", "ApplyNoise", "Noise", "ApplyDesaturation", "ApplyBlur", "Blur",
    "ApplyGlow", "Glow", "ScratchesDustDirtIndex", "ApplyScratchesDustDirt",
    "ApplyVioletFlash", "ApplyRedFlash", "ApplyOrangeFlash", "ApplyYellowFlash",
    "ApplyGreenFlash", "ApplyBlueFlash", "VioletFlashParms.alpha", "RedFlashParms.alpha",
    "OrangeFlashParms.alpha", "YellowFlashParms.alpha", "GreenFlashParms.alpha",
    "BlueFlashParms.alpha", "ApplyFilm", "ApplyQuatro", "QuatroOneShift", "ApplyGhost",
    "ApplyBadPrint", "ApplyColorPopup", "PopupColors", "PopupSurroundingSaturation",
    "ApplyLightsColor", "LightsHue", "LightsSaturation", "ApplyShadowsColor", "ShadowsHue",
    "ShadowsSaturation", "ApplyRemoveRedChanel", "ApplyRemoveGreenChanel",
    "ApplyRemoveBlueChanel", "ApplyRoseNGreen", "ApplyTekniKolor", "ApplyInfraRed",
    "ApplyCrossProcess", "ApplyPolaroid", "ApplyLayer", "LayerParams.LayerTransparency",
    "LayerParams.LayerBrightnes", "LayerParams.LayerContrast", "LayerParams.LayerSaturation",
    "LayerParams.LayerBlur", "LayerParams.LayerNegative", "ApplyLensFlare",
    "DesaturationType", "LayerParams.LayerBaseImageSource", "LayerParams.LayerPosition",
};

struct BaselineValue {
  std::string_view field;
  std::int32_t value;
};

inline constexpr std::array<BaselineValue, 11> kOtherValues{{
    {"LuminanceNoiseTreshold", 255},
    {"DeepSkyHue", 190},
    {"CrossProcessStrength", 1},
    {"VioletFlashParms.position", 1},
    {"RedFlashParms.position", 1},
    {"OrangeFlashParms.position", 1},
    {"YellowFlashParms.position", 1},
    {"GreenFlashParms.position", 1},
    {"BlueFlashParms.position", 1},
    {"LayerParams.LayerBlendMode", ielAdd},
    {"LensFlarePosition", 4},
}};

constexpr bool AllFieldsExist() {
  for (std::string_view f : kZeroFields)
    if (!LocateRecordField(f)) return false;
  for (const BaselineValue& v : kOtherValues)
    if (!LocateRecordField(v.field)) return false;
  return true;
}
static_assert(AllFieldsExist());

}  // namespace

void ResetToBaseline(TLomoProcessorParamsV2& record) {
  std::uint8_t* bytes = RecordBytes(record).data();
  for (std::string_view name : kZeroFields) {
    const FieldLocation at = *LocateRecordField(name);
    std::memset(bytes + at.offset, 0, FieldTypeSize(at.type));
  }
  for (const BaselineValue& v : kOtherValues) {
    const FieldLocation at = *LocateRecordField(v.field);
    if (at.type == FieldType::Integer)
      std::memcpy(bytes + at.offset, &v.value, sizeof v.value);
    else
      bytes[at.offset] = static_cast<std::uint8_t>(v.value);
  }
  // Every point of the eight curves (0, 0), but point 2 of the four tone and colour curves
  // (200, 200): off the grid, so any curve the editor writes differs from it.
  for (T8PointsArray* curve :
       {&record.TonalCurvePoints, &record.RedCurvePoints, &record.GreenCurvePoints,
        &record.BlueCurvePoints, &record.SaturationCurvePoints, &record.HueShiftCurvePoints,
        &record.SaturationForHuePoints, &record.BrightnessForHuePoints})
    curve->fill(TPoint{0, 0});
  for (T8PointsArray* curve : {&record.TonalCurvePoints, &record.RedCurvePoints,
                               &record.GreenCurvePoints, &record.BlueCurvePoints})
    (*curve)[2] = TPoint{200, 200};
}

}  // namespace quintaro
