#include "engine/params_fields.h"

#include <cstddef>

// Compile-time proof that the struct is laid out as the field table says: every member at
// its table offset with its table size, every padding member where the table puts padding,
// and nothing left over.

namespace quintaro {
namespace {

constexpr bool SameSize(std::string_view name, std::size_t size) {
  const RecordField* f = FindRecordField(name);
  return f && f->Size() == static_cast<int>(size);
}
constexpr int OffsetOf(std::string_view name) {
  const RecordField* f = FindRecordField(name);
  return f ? f->offset : -1;
}

#define FIELD(member)                                                                  \
  static_assert(offsetof(TLomoProcessorParamsV2, member) == OffsetOf(#member),         \
                "offset of " #member);                                                 \
  static_assert(SameSize(#member, sizeof(TLomoProcessorParamsV2::member)), "size of " #member);
#define MEMBER_COUNT(member) +1

#define RECORD_MEMBERS(FIELD) \
  FIELD(ResultHeight) \
  FIELD(ApplyContrast) \
  FIELD(Contrast) \
  FIELD(ApplySmartContrast) \
  FIELD(Rotation) \
  FIELD(ApplySaturation) \
  FIELD(Saturation) \
  FIELD(ApplySmartSaturation) \
  FIELD(Vibrance) \
  FIELD(ApplyVividColors) \
  FIELD(SoftenBrushNoise) \
  FIELD(ApplyTemperature) \
  FIELD(Temperature) \
  FIELD(ApplyTint) \
  FIELD(Tint) \
  FIELD(ApplyBrightness) \
  FIELD(Brightness) \
  FIELD(ApplyExposure) \
  FIELD(TopCrop) \
  FIELD(ApplyLightBalance) \
  FIELD(LeftCrop) \
  FIELD(ApplySmoothSkin) \
  FIELD(BottomCrop) \
  FIELD(ApplySharpen) \
  FIELD(Sharpness) \
  FIELD(ApplyUnsharpMask) \
  FIELD(RightCrop) \
  FIELD(ApplyFillLight) \
  FIELD(SmartContrast) \
  FIELD(ApplyNoise) \
  FIELD(Noise) \
  FIELD(ApplyRGBIntensity) \
  FIELD(RGBIntensityParams) \
  FIELD(ApplyLightsColor) \
  FIELD(LightsHue) \
  FIELD(LightsSaturation) \
  FIELD(ApplyShadowsColor) \
  FIELD(ShadowsHue) \
  FIELD(ShadowsSaturation) \
  FIELD(ApplyBlur) \
  FIELD(Blur) \
  FIELD(ApplyGlow) \
  FIELD(Glow) \
  FIELD(ApplyVioletFlash) \
  FIELD(VioletFlashParms) \
  FIELD(ApplyRedFlash) \
  FIELD(RedFlashParms) \
  FIELD(ApplyOrangeFlash) \
  FIELD(OrangeFlashParms) \
  FIELD(ApplyYellowFlash) \
  FIELD(YellowFlashParms) \
  FIELD(ApplyGreenFlash) \
  FIELD(GreenFlashParms) \
  FIELD(ApplyBlueFlash) \
  FIELD(BlueFlashParms) \
  FIELD(ApplyVignette) \
  FIELD(CrossProcessStrength) \
  FIELD(VignetteStregth) \
  FIELD(ApplyQuatro) \
  FIELD(QuatroOneShift) \
  FIELD(ApplyFilm) \
  FIELD(ApplySecondLayer) \
  FIELD(ApplyGhost) \
  FIELD(ApplyColorPopup) \
  FIELD(PopupColors) \
  FIELD(PopupSurroundingSaturation) \
  FIELD(PopupColorsTolerance) \
  FIELD(ApplyBadPrint) \
  FIELD(ApplyLights) \
  FIELD(Lights) \
  FIELD(ApplyShadows) \
  FIELD(Shadows) \
  FIELD(ApplyDesaturation) \
  FIELD(DesaturationType) \
  FIELD(ApplyRemoveBlueChanel) \
  FIELD(ApplyRemoveGreenChanel) \
  FIELD(ApplyRemoveRedChanel) \
  FIELD(ApplyScratchesDustDirt) \
  FIELD(ScratchesDustDirtIndex) \
  FIELD(ApplyRoseNGreen) \
  FIELD(ApplyTekniKolor) \
  FIELD(ApplyInfraRed) \
  FIELD(ApplyCrossProcess) \
  FIELD(ApplyPolaroid) \
  FIELD(ApplyRedContrast) \
  FIELD(RedContrast) \
  FIELD(ApplyGreenContrast) \
  FIELD(GreenContrast) \
  FIELD(ApplyBlueContrast) \
  FIELD(BlueContrast) \
  FIELD(ApplyDeepSky) \
  FIELD(DeepSkyHue) \
  FIELD(DeepSkySaturation) \
  FIELD(DeepSkyRange) \
  FIELD(DeepSkyLightness) \
  FIELD(ApplyChromaNoiseReduction) \
  FIELD(ChromaNoiseReduction) \
  FIELD(ApplyLuminanceNoiseReduction) \
  FIELD(LuminanceNoiseReduction) \
  FIELD(LuminanceNoiseTreshold) \
  FIELD(LuminanceNoiseRestore) \
  FIELD(ApplyLayer) \
  FIELD(LayerParams) \
  FIELD(ApplyLensFlare) \
  FIELD(LensFlarePosition) \
  FIELD(ApplyBlurChannel) \
  FIELD(SharpenRadius) \
  FIELD(SharpenMasking) \
  FIELD(BiColorBalance) \
  FIELD(ApplyChromaticAberrationRemoval) \
  FIELD(ChromaticAberrationRemoval) \
  FIELD(ApplyFrame) \
  FIELD(FrameWidth) \
  FIELD(LightenBrush) \
  FIELD(DarkenBrush) \
  FIELD(SoftenBrush) \
  FIELD(SharpenBrush) \
  FIELD(SaturationBrush) \
  FIELD(TonalCurvePoints) \
  FIELD(RedCurvePoints) \
  FIELD(GreenCurvePoints) \
  FIELD(BlueCurvePoints) \
  FIELD(SaturationCurvePoints) \
  FIELD(HueShiftCurvePoints) \
  FIELD(SaturationForHuePoints) \
  FIELD(BrightnessForHuePoints) \
  FIELD(Param20) \
  FIELD(Param19) \
  FIELD(Param18) \
  FIELD(Param17) \
  FIELD(Param16) \
  FIELD(Param15) \
  FIELD(Param14) \
  FIELD(Param13) \
  FIELD(Param12) \
  FIELD(Param11) \
  FIELD(Param10) \
  FIELD(Param9) \
  FIELD(Param8) \
  FIELD(Param7) \
  FIELD(Param6) \
  FIELD(Param5) \
  FIELD(Param4) \
  FIELD(Param3) \
  FIELD(Param2) \
  FIELD(Param1)

RECORD_MEMBERS(FIELD)
static_assert(0 RECORD_MEMBERS(MEMBER_COUNT) == kRecordFieldCount, "every field is checked");
static_assert(kRecordFieldCount == 146);

#undef FIELD
#undef MEMBER_COUNT
#undef RECORD_MEMBERS

// The table is in offset order, its fields and padding tile all 1080 bytes without overlap.
constexpr bool TableTilesRecord() {
  std::array<int, kRecordSizeV2> owner{};
  for (const RecordField& f : record_fields::kRecordFields)
    for (int i = 0; i < f.Size(); ++i) {
      if (f.offset + i >= kRecordSizeV2 || owner[f.offset + i] != 0) return false;
      owner[f.offset + i] = 1;
    }
  for (const RecordField& f : record_fields::kLayerParamsFields)
    for (int i = 0; i < f.Size(); ++i) owner[400 + f.offset + i] = 2;
  for (const auto& p : record_fields::kRecordPadding)
    for (int i = 0; i < p.length; ++i) {
      const int at = p.offset + i;
      const bool insideLayer = at >= 400 && at < 428;
      if (insideLayer ? owner[at] != 1 : owner[at] != 0) return false;
      owner[at] = 3;
    }
  for (int v : owner)
    if (v == 0) return false;
  for (std::size_t i = 1; i < record_fields::kRecordFields.size(); ++i)
    if (record_fields::kRecordFields[i].offset <= record_fields::kRecordFields[i - 1].offset)
      return false;
  return true;
}
static_assert(TableTilesRecord());

// Padding members sit where the table puts padding.
#define PADDING(member, at)                                                      \
  static_assert(offsetof(TLomoProcessorParamsV2, member) == at, #member);
PADDING(Padding5, 5) PADDING(Padding13, 13) PADDING(Padding21, 21) PADDING(Padding29, 29)
PADDING(Padding37, 37) PADDING(Padding45, 45) PADDING(Padding53, 53) PADDING(Padding61, 61)
PADDING(Padding69, 69) PADDING(Padding77, 77) PADDING(Padding85, 85) PADDING(Padding93, 93)
PADDING(Padding101, 101) PADDING(Padding109, 109) PADDING(Padding117, 117)
PADDING(Padding125, 125) PADDING(Padding141, 141) PADDING(Padding153, 153)
PADDING(Padding165, 165) PADDING(Padding173, 173) PADDING(Padding181, 181)
PADDING(Padding193, 193) PADDING(Padding205, 205) PADDING(Padding217, 217)
PADDING(Padding229, 229) PADDING(Padding241, 241) PADDING(Padding253, 253)
PADDING(Padding265, 265) PADDING(Padding285, 285) PADDING(Padding298, 298)
PADDING(Padding305, 305) PADDING(Padding318, 318) PADDING(Padding330, 330)
PADDING(Padding337, 337) PADDING(Padding345, 345) PADDING(Padding353, 353)
PADDING(Padding373, 373) PADDING(Padding381, 381) PADDING(Padding397, 397)
PADDING(Padding429, 429) PADDING(Padding437, 437) PADDING(Padding453, 453)
PADDING(Padding461, 461)
#undef PADDING

// Sub-records.
#define SUB(type, member, table_index, table)                                         \
  static_assert(offsetof(type, member) == record_fields::table[table_index].offset && \
                    sizeof(type::member) ==                                           \
                        static_cast<std::size_t>(record_fields::table[table_index].Size()), \
                #type "::" #member);
SUB(TColorsParams, Red, 0, kColorsParamsFields)
SUB(TColorsParams, Green, 1, kColorsParamsFields)
SUB(TColorsParams, Blue, 2, kColorsParamsFields)
SUB(TFlashParams, position, 0, kFlashParamsFields)
SUB(TFlashParams, alpha, 1, kFlashParamsFields)
SUB(TLayerParams, LayerBlendMode, 0, kLayerParamsFields)
SUB(TLayerParams, LayerBaseImageSource, 1, kLayerParamsFields)
SUB(TLayerParams, LayerPosition, 2, kLayerParamsFields)
SUB(TLayerParams, LayerTransparency, 3, kLayerParamsFields)
SUB(TLayerParams, LayerBrightnes, 4, kLayerParamsFields)
SUB(TLayerParams, LayerContrast, 5, kLayerParamsFields)
SUB(TLayerParams, LayerSaturation, 6, kLayerParamsFields)
SUB(TLayerParams, LayerBlur, 7, kLayerParamsFields)
SUB(TLayerParams, LayerNegative, 8, kLayerParamsFields)
#undef SUB
static_assert(offsetof(TLayerParams, Padding3) == 3 && offsetof(TLayerParams, Padding25) == 25);
static_assert(sizeof(TColorsParams) == 12 && sizeof(TFlashParams) == 8 && sizeof(TPoint) == 8);

}  // namespace
}  // namespace quintaro
