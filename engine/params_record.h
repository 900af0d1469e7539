#pragma once
// The parameter record of one edit: every slider, switch and effect choice, the brush
// strengths and the curves, in one fixed layout of 1080 bytes. The layout is a file format
// (presets, templates, edit histories hold these records raw), so the struct mirrors it byte
// for byte: little-endian, padding as named members, every Boolean, enumeration and set a
// one-byte integer so that any byte read from a file is a valid value. The offsets are
// checked against the field table (params_fields.h) at compile time.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

namespace quintaro {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as raw little-endian bytes");
static_assert(std::numeric_limits<double>::is_iec559, "records hold IEEE 754 doubles");

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TColorsParams {
  std::int32_t Red = 0;
  std::int32_t Green = 0;
  std::int32_t Blue = 0;
};

struct TFlashParams {
  std::int32_t position = 0;
  std::int32_t alpha = 0;
};

// Desaturation types (`DesaturationType`).
enum TDesaturationType : std::uint8_t {
  dtNone, dtAverage, dtMax, dtMin, dtContrast, dtRed, dtGreen, dtBlue, dtYellow, dtViolet,
  dtScreen, dtInfrared
};
inline constexpr int kLastDesaturationType = dtInfrared;

// Bits of the popup colour set (`PopupColors`); bits 6 and 7 are unused.
enum TPopColor : std::uint8_t { pclRed, pclOrange, pclYellow, pclGreen, pclBlue, pclViolet };
inline constexpr std::uint8_t kPopColorsMask = 0x3F;
inline constexpr bool HasPopColor(std::uint8_t set, TPopColor colour) {
  return (set >> colour) & 1u;
}

enum TLayerBaseImageSource : std::uint8_t { lisStart, lisFinal };
enum TLayerPosition : std::uint8_t { lpTop, lpBottom };

// Layer blend operations, by the numeric code the record holds.
enum TIERenderOperation : std::uint8_t {
  ielNormal = 0, ielAdd = 1, ielMul = 4, ielXOR = 7, ielScreen = 11, ielOverlay = 14,
  ielHardLight = 15, ielSoftLight = 16, ielColorEdge = 18, ielColorBurn = 19, ielReflect = 24,
  ielGlow = 25, ielRed = 31, ielGreen = 32, ielBlue = 33, ielHue = 34, ielSaturation = 35,
  ielColor = 36, ielLuminosity = 37
};
// Codes above this one name no blend operation.
inline constexpr int kLastRenderOperation = ielLuminosity;

struct TLayerParams {
  std::uint8_t LayerBlendMode = 0;        // TIERenderOperation code
  std::uint8_t LayerBaseImageSource = 0;  // TLayerBaseImageSource
  std::uint8_t LayerPosition = 0;         // TLayerPosition
  std::uint8_t Padding3 = 0;
  std::int32_t LayerTransparency = 0;
  std::int32_t LayerBrightnes = 0;
  std::int32_t LayerContrast = 0;
  std::int32_t LayerSaturation = 0;
  std::int32_t LayerBlur = 0;
  std::uint8_t LayerNegative = 0;  // Boolean
  std::uint8_t Padding25[3] = {};
};

// One curve: up to eight points on a 0..199 grid; a point whose X is -1 ends the list.
using T8PointsArray = std::array<TPoint, 8>;
inline constexpr int kCurveGridMax = 199;
inline constexpr T8PointsArray IdentityCurve() {
  return {TPoint{0, 0}, TPoint{199, 199}, TPoint{-1, -1}, TPoint{-1, -1},
          TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}};
}

inline constexpr int kRecordSizeV2 = 1080;
inline constexpr int kRecordSizeV1 = 488;

// Booleans are one byte: 0 False, anything else True (a file may hold 2).
inline constexpr bool IsTrue(std::uint8_t boolean) { return boolean != 0; }

// A value-initialised record is all zero bytes, padding included.
struct TLomoProcessorParamsV2 {
  std::int32_t ResultHeight = 0;
  std::uint8_t ApplyContrast = 0;
  std::uint8_t Padding5[3] = {};
  std::int32_t Contrast = 0;
  std::uint8_t ApplySmartContrast = 0;
  std::uint8_t Padding13[3] = {};
  std::int32_t Rotation = 0;
  std::uint8_t ApplySaturation = 0;
  std::uint8_t Padding21[3] = {};
  std::int32_t Saturation = 0;
  std::uint8_t ApplySmartSaturation = 0;
  std::uint8_t Padding29[3] = {};
  std::int32_t Vibrance = 0;
  std::uint8_t ApplyVividColors = 0;
  std::uint8_t Padding37[3] = {};
  std::int32_t SoftenBrushNoise = 0;
  std::uint8_t ApplyTemperature = 0;
  std::uint8_t Padding45[3] = {};
  std::int32_t Temperature = 0;
  std::uint8_t ApplyTint = 0;
  std::uint8_t Padding53[3] = {};
  std::int32_t Tint = 0;
  std::uint8_t ApplyBrightness = 0;
  std::uint8_t Padding61[3] = {};
  std::int32_t Brightness = 0;
  std::uint8_t ApplyExposure = 0;
  std::uint8_t Padding69[3] = {};
  std::int32_t TopCrop = 0;
  std::uint8_t ApplyLightBalance = 0;
  std::uint8_t Padding77[3] = {};
  std::int32_t LeftCrop = 0;
  std::uint8_t ApplySmoothSkin = 0;
  std::uint8_t Padding85[3] = {};
  std::int32_t BottomCrop = 0;
  std::uint8_t ApplySharpen = 0;
  std::uint8_t Padding93[3] = {};
  std::int32_t Sharpness = 0;
  std::uint8_t ApplyUnsharpMask = 0;
  std::uint8_t Padding101[3] = {};
  std::int32_t RightCrop = 0;
  std::uint8_t ApplyFillLight = 0;
  std::uint8_t Padding109[3] = {};
  std::int32_t SmartContrast = 0;
  std::uint8_t ApplyNoise = 0;
  std::uint8_t Padding117[3] = {};
  std::int32_t Noise = 0;
  std::uint8_t ApplyRGBIntensity = 0;
  std::uint8_t Padding125[3] = {};
  TColorsParams RGBIntensityParams{};
  std::uint8_t ApplyLightsColor = 0;
  std::uint8_t Padding141[3] = {};
  std::int32_t LightsHue = 0;
  std::int32_t LightsSaturation = 0;
  std::uint8_t ApplyShadowsColor = 0;
  std::uint8_t Padding153[3] = {};
  std::int32_t ShadowsHue = 0;
  std::int32_t ShadowsSaturation = 0;
  std::uint8_t ApplyBlur = 0;
  std::uint8_t Padding165[3] = {};
  std::int32_t Blur = 0;
  std::uint8_t ApplyGlow = 0;
  std::uint8_t Padding173[3] = {};
  std::int32_t Glow = 0;
  std::uint8_t ApplyVioletFlash = 0;
  std::uint8_t Padding181[3] = {};
  TFlashParams VioletFlashParms{};
  std::uint8_t ApplyRedFlash = 0;
  std::uint8_t Padding193[3] = {};
  TFlashParams RedFlashParms{};
  std::uint8_t ApplyOrangeFlash = 0;
  std::uint8_t Padding205[3] = {};
  TFlashParams OrangeFlashParms{};
  std::uint8_t ApplyYellowFlash = 0;
  std::uint8_t Padding217[3] = {};
  TFlashParams YellowFlashParms{};
  std::uint8_t ApplyGreenFlash = 0;
  std::uint8_t Padding229[3] = {};
  TFlashParams GreenFlashParms{};
  std::uint8_t ApplyBlueFlash = 0;
  std::uint8_t Padding241[3] = {};
  TFlashParams BlueFlashParms{};
  std::uint8_t ApplyVignette = 0;
  std::uint8_t Padding253[3] = {};
  std::int32_t CrossProcessStrength = 0;
  std::int32_t VignetteStregth = 0;
  std::uint8_t ApplyQuatro = 0;
  std::uint8_t Padding265[7] = {};
  double QuatroOneShift = 0.0;
  std::uint8_t ApplyFilm = 0;
  std::uint8_t ApplySecondLayer = 0;
  std::uint8_t ApplyGhost = 0;
  std::uint8_t ApplyColorPopup = 0;
  std::uint8_t PopupColors = 0;
  std::uint8_t Padding285[3] = {};
  std::int32_t PopupSurroundingSaturation = 0;
  std::int32_t PopupColorsTolerance = 0;
  std::uint8_t ApplyBadPrint = 0;
  std::uint8_t ApplyLights = 0;
  std::uint8_t Padding298[2] = {};
  std::int32_t Lights = 0;
  std::uint8_t ApplyShadows = 0;
  std::uint8_t Padding305[3] = {};
  std::int32_t Shadows = 0;
  std::uint8_t ApplyDesaturation = 0;
  std::uint8_t DesaturationType = 0;
  std::uint8_t ApplyRemoveBlueChanel = 0;
  std::uint8_t ApplyRemoveGreenChanel = 0;
  std::uint8_t ApplyRemoveRedChanel = 0;
  std::uint8_t ApplyScratchesDustDirt = 0;
  std::uint8_t Padding318[2] = {};
  std::int32_t ScratchesDustDirtIndex = 0;
  std::uint8_t ApplyRoseNGreen = 0;
  std::uint8_t ApplyTekniKolor = 0;
  std::uint8_t ApplyInfraRed = 0;
  std::uint8_t ApplyCrossProcess = 0;
  std::uint8_t ApplyPolaroid = 0;
  std::uint8_t ApplyRedContrast = 0;
  std::uint8_t Padding330[2] = {};
  std::int32_t RedContrast = 0;
  std::uint8_t ApplyGreenContrast = 0;
  std::uint8_t Padding337[3] = {};
  std::int32_t GreenContrast = 0;
  std::uint8_t ApplyBlueContrast = 0;
  std::uint8_t Padding345[3] = {};
  std::int32_t BlueContrast = 0;
  std::uint8_t ApplyDeepSky = 0;
  std::uint8_t Padding353[3] = {};
  std::int32_t DeepSkyHue = 0;
  std::int32_t DeepSkySaturation = 0;
  std::int32_t DeepSkyRange = 0;
  std::int32_t DeepSkyLightness = 0;
  std::uint8_t ApplyChromaNoiseReduction = 0;
  std::uint8_t Padding373[3] = {};
  std::int32_t ChromaNoiseReduction = 0;
  std::uint8_t ApplyLuminanceNoiseReduction = 0;
  std::uint8_t Padding381[3] = {};
  std::int32_t LuminanceNoiseReduction = 0;
  std::int32_t LuminanceNoiseTreshold = 0;
  std::int32_t LuminanceNoiseRestore = 0;
  std::uint8_t ApplyLayer = 0;
  std::uint8_t Padding397[3] = {};
  TLayerParams LayerParams{};
  std::uint8_t ApplyLensFlare = 0;
  std::uint8_t Padding429[3] = {};
  std::int32_t LensFlarePosition = 0;
  std::uint8_t ApplyBlurChannel = 0;
  std::uint8_t Padding437[3] = {};
  std::int32_t SharpenRadius = 0;
  std::int32_t SharpenMasking = 0;
  std::int32_t BiColorBalance = 0;
  std::uint8_t ApplyChromaticAberrationRemoval = 0;
  std::uint8_t Padding453[3] = {};
  std::int32_t ChromaticAberrationRemoval = 0;
  std::uint8_t ApplyFrame = 0;
  std::uint8_t Padding461[3] = {};
  std::int32_t FrameWidth = 0;
  std::int32_t LightenBrush = 0;
  std::int32_t DarkenBrush = 0;
  std::int32_t SoftenBrush = 0;
  std::int32_t SharpenBrush = 0;
  std::int32_t SaturationBrush = 0;
  T8PointsArray TonalCurvePoints{};
  T8PointsArray RedCurvePoints{};
  T8PointsArray GreenCurvePoints{};
  T8PointsArray BlueCurvePoints{};
  T8PointsArray SaturationCurvePoints{};
  T8PointsArray HueShiftCurvePoints{};
  T8PointsArray SaturationForHuePoints{};
  T8PointsArray BrightnessForHuePoints{};
  std::int32_t Param20 = 0;
  std::int32_t Param19 = 0;
  std::int32_t Param18 = 0;
  std::int32_t Param17 = 0;
  std::int32_t Param16 = 0;
  std::int32_t Param15 = 0;
  std::int32_t Param14 = 0;
  std::int32_t Param13 = 0;
  std::int32_t Param12 = 0;
  std::int32_t Param11 = 0;
  std::int32_t Param10 = 0;
  std::int32_t Param9 = 0;
  std::int32_t Param8 = 0;
  std::int32_t Param7 = 0;
  std::int32_t Param6 = 0;
  std::int32_t Param5 = 0;
  std::int32_t Param4 = 0;
  std::int32_t Param3 = 0;
  std::int32_t Param2 = 0;
  std::int32_t Param1 = 0;

  // Equal only when all 1080 bytes are equal, padding included.
  friend bool operator==(const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b) {
    return std::memcmp(&a, &b, sizeof(TLomoProcessorParamsV2)) == 0;
  }
};

static_assert(sizeof(TLomoProcessorParamsV2) == kRecordSizeV2);
static_assert(std::is_standard_layout_v<TLomoProcessorParamsV2>);
static_assert(std::is_trivially_copyable_v<TLomoProcessorParamsV2>);
static_assert(sizeof(TLayerParams) == 28 && sizeof(T8PointsArray) == 64);

// The raw bytes of a record, as a file holds them.
inline std::span<const std::uint8_t, kRecordSizeV2> RecordBytes(const TLomoProcessorParamsV2& r) {
  return std::span<const std::uint8_t, kRecordSizeV2>(
      reinterpret_cast<const std::uint8_t*>(&r), kRecordSizeV2);
}
inline std::span<std::uint8_t, kRecordSizeV2> RecordBytes(TLomoProcessorParamsV2& r) {
  return std::span<std::uint8_t, kRecordSizeV2>(reinterpret_cast<std::uint8_t*>(&r),
                                               kRecordSizeV2);
}

// A record from exactly 1080 raw bytes.
inline TLomoProcessorParamsV2 RecordFromBytes(std::span<const std::uint8_t, kRecordSizeV2> bytes) {
  TLomoProcessorParamsV2 r;
  std::memcpy(&r, bytes.data(), kRecordSizeV2);
  return r;
}

// Every effect off and every curve straight: the record before the user changes anything.
inline TLomoProcessorParamsV2 NeutralParams() {
  TLomoProcessorParamsV2 r{};
  for (T8PointsArray* c : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints,
                           &r.BlueCurvePoints, &r.SaturationCurvePoints, &r.HueShiftCurvePoints,
                           &r.SaturationForHuePoints, &r.BrightnessForHuePoints})
    *c = IdentityCurve();
  return r;
}

}  // namespace quintaro
