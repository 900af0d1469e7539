#pragma once
// The field table of the parameter record: every field with its offset, type, the range the
// engine accepts and the cached stage groups whose change test compares it. Code walks this
// table (validation, conversion of old records, tests) instead of naming fields one by one;
// params_fields.cpp checks at compile time that the struct's offsets agree with it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/params_record.h"

namespace quintaro {

enum class FieldType : std::uint8_t {
  Integer,      // 32-bit signed
  Boolean,      // one byte
  Double,       // IEEE 754 binary64
  Enumeration,  // one byte, codes 0..max
  Set,          // one byte, bits of max are the valid ones
  Colors,       // TColorsParams
  Flash,        // TFlashParams
  Layer,        // TLayerParams
  Curve,        // T8PointsArray
};

constexpr int FieldTypeSize(FieldType type) {
  switch (type) {
    case FieldType::Integer: return 4;
    case FieldType::Boolean: return 1;
    case FieldType::Double: return 8;
    case FieldType::Enumeration: return 1;
    case FieldType::Set: return 1;
    case FieldType::Colors: return 12;
    case FieldType::Flash: return 8;
    case FieldType::Layer: return 28;
    case FieldType::Curve: return 64;
  }
  return 0;
}

// Change-test groups of the staged pipeline (a field may belong to two). An effect's switch
// belongs to the group of its effect, so a record that differs only in a switch renders
// again; switches that no effect reads (only writes, as ApplyContrast and the flash switches)
// belong to none. The brush fields are compared under conditions (engine/pipeline).
enum RecordGroup : unsigned {
  kGroupNone = 0,
  kGroupSharpAndClean = 1u << 0,
  kGroupBrushes = 1u << 1,
  kGroupColours = 1u << 2,
  kGroupTones = 1u << 3,
  kGroupBasicColours = 1u << 4,
  kGroupGeneralEffects = 1u << 5,
  kGroupLayerAndFrame = 1u << 6,
};

struct RecordField {
  std::string_view name;
  int offset = 0;  // from the start of the record, or of the enclosing sub-record
  FieldType type = FieldType::Integer;
  // The engine reads the field: the validated copy holds it within min..max (for a Set, max
  // is the mask of valid bits; for a Curve, the grid). Unchecked fields are carried as stored.
  bool checked = false;
  int min = 0;
  int max = 0;
  unsigned groups = kGroupNone;
  std::span<const RecordField> members;  // members of a sub-record
  constexpr int Size() const { return FieldTypeSize(type); }
};

namespace record_fields {

constexpr RecordField Integer(std::string_view n, int offset, int lo, int hi, unsigned g) {
  return {n, offset, FieldType::Integer, true, lo, hi, g, {}};
}
constexpr RecordField Unchecked(std::string_view n, int offset, FieldType t, unsigned g) {
  return {n, offset, t, false, 0, 0, g, {}};
}
constexpr RecordField Boolean(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Boolean, true, 0, 1, g, {}};
}
constexpr RecordField Enumeration(std::string_view n, int offset, int last, unsigned g) {
  return {n, offset, FieldType::Enumeration, true, 0, last, g, {}};
}
constexpr RecordField Set(std::string_view n, int offset, int mask, unsigned g) {
  return {n, offset, FieldType::Set, true, 0, mask, g, {}};
}
// A Double that the engine reads as a fraction 0..1 (the quatro shift).
constexpr RecordField Fraction(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Double, true, 0, 1, g, {}};
}
constexpr RecordField Curve(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Curve, true, -1, kCurveGridMax, g, {}};
}
constexpr RecordField Composite(std::string_view n, int offset, FieldType t,
                                std::span<const RecordField> members, unsigned g) {
  return {n, offset, t, true, 0, 0, g, members};
}

inline constexpr std::array kColorsParamsFields{
    Integer("Red", 0, -100, 100, kGroupNone),
    Integer("Green", 4, -100, 100, kGroupNone),
    Integer("Blue", 8, -100, 100, kGroupNone),
};

inline constexpr std::array kFlashParamsFields{
    Integer("position", 0, 1, 7, kGroupNone),
    Integer("alpha", 4, 0, 255, kGroupNone),
};

inline constexpr std::array kLayerParamsFields{
    Enumeration("LayerBlendMode", 0, kLastRenderOperation, kGroupNone),
    Enumeration("LayerBaseImageSource", 1, lisFinal, kGroupNone),
    Enumeration("LayerPosition", 2, lpBottom, kGroupNone),
    Integer("LayerTransparency", 4, 0, 255, kGroupNone),
    Integer("LayerBrightnes", 8, -100, 100, kGroupNone),
    Integer("LayerContrast", 12, -100, 100, kGroupNone),
    Integer("LayerSaturation", 16, -100, 100, kGroupNone),
    Integer("LayerBlur", 20, 0, 50, kGroupNone),
    Boolean("LayerNegative", 24, kGroupNone),
};

// The 146 fields of the record in the order of their offsets.
inline constexpr std::array kRecordFields{
    Unchecked("ResultHeight", 0, FieldType::Integer, kGroupNone),
    Boolean("ApplyContrast", 4, kGroupNone),
    Integer("Contrast", 8, -200, 200, kGroupTones),
    Boolean("ApplySmartContrast", 12, kGroupSharpAndClean),
    Unchecked("Rotation", 16, FieldType::Integer, kGroupNone),
    Boolean("ApplySaturation", 20, kGroupNone),
    Integer("Saturation", 24, -100, 100, kGroupBasicColours),
    Boolean("ApplySmartSaturation", 28, kGroupNone),
    Integer("Vibrance", 32, -200, 200, kGroupBasicColours),
    Boolean("ApplyVividColors", 36, kGroupNone),
    Integer("SoftenBrushNoise", 40, 0, 255, kGroupBrushes),
    Boolean("ApplyTemperature", 44, kGroupNone),
    Integer("Temperature", 48, -180, 180, kGroupColours),
    Boolean("ApplyTint", 52, kGroupNone),
    Integer("Tint", 56, -180, 180, kGroupColours),
    Boolean("ApplyBrightness", 60, kGroupNone),
    Integer("Brightness", 64, -256, 256, kGroupTones),
    Boolean("ApplyExposure", 68, kGroupNone),
    Unchecked("TopCrop", 72, FieldType::Integer, kGroupTones | kGroupBasicColours),
    Boolean("ApplyLightBalance", 76, kGroupBrushes),
    Integer("LeftCrop", 80, 0, 255, kGroupBrushes),
    Boolean("ApplySmoothSkin", 84, kGroupNone),
    Unchecked("BottomCrop", 88, FieldType::Integer, kGroupNone),
    Boolean("ApplySharpen", 92, kGroupSharpAndClean),
    Integer("Sharpness", 96, 0, 64, kGroupSharpAndClean),
    Boolean("ApplyUnsharpMask", 100, kGroupNone),
    Unchecked("RightCrop", 104, FieldType::Integer, kGroupSharpAndClean),
    Boolean("ApplyFillLight", 108, kGroupNone),
    Integer("SmartContrast", 112, 0, 64, kGroupSharpAndClean),
    Boolean("ApplyNoise", 116, kGroupSharpAndClean),
    Integer("Noise", 120, 0, 255, kGroupSharpAndClean),
    Boolean("ApplyRGBIntensity", 124, kGroupNone),
    Composite("RGBIntensityParams", 128, FieldType::Colors, kColorsParamsFields, kGroupColours),
    Boolean("ApplyLightsColor", 140, kGroupColours),
    Integer("LightsHue", 144, 0, 360, kGroupColours),
    Integer("LightsSaturation", 148, 0, 100, kGroupColours),
    Boolean("ApplyShadowsColor", 152, kGroupColours),
    Integer("ShadowsHue", 156, 0, 360, kGroupColours),
    Integer("ShadowsSaturation", 160, 0, 100, kGroupColours),
    Boolean("ApplyBlur", 164, kGroupNone),
    Unchecked("Blur", 168, FieldType::Integer, kGroupSharpAndClean),
    Boolean("ApplyGlow", 172, kGroupSharpAndClean),
    Integer("Glow", 176, 0, 192, kGroupSharpAndClean),
    Boolean("ApplyVioletFlash", 180, kGroupNone),
    Composite("VioletFlashParms", 184, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyRedFlash", 192, kGroupNone),
    Composite("RedFlashParms", 196, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyOrangeFlash", 204, kGroupNone),
    Composite("OrangeFlashParms", 208, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyYellowFlash", 216, kGroupNone),
    Composite("YellowFlashParms", 220, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyGreenFlash", 228, kGroupNone),
    Composite("GreenFlashParms", 232, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyBlueFlash", 240, kGroupNone),
    Composite("BlueFlashParms", 244, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects),
    Boolean("ApplyVignette", 252, kGroupGeneralEffects),
    Integer("CrossProcessStrength", 256, 0, 255, kGroupColours),
    Integer("VignetteStregth", 260, -255, 255, kGroupGeneralEffects),
    Boolean("ApplyQuatro", 264, kGroupGeneralEffects),
    Fraction("QuatroOneShift", 272, kGroupGeneralEffects),
    Boolean("ApplyFilm", 280, kGroupGeneralEffects),
    Boolean("ApplySecondLayer", 281, kGroupNone),
    Boolean("ApplyGhost", 282, kGroupGeneralEffects),
    Boolean("ApplyColorPopup", 283, kGroupNone),
    Set("PopupColors", 284, 0x3F, kGroupColours),
    Integer("PopupSurroundingSaturation", 288, 0, 255, kGroupColours),
    Unchecked("PopupColorsTolerance", 292, FieldType::Integer, kGroupColours),
    Boolean("ApplyBadPrint", 296, kGroupColours),
    Boolean("ApplyLights", 297, kGroupNone),
    Integer("Lights", 300, -64, 64, kGroupTones),
    Boolean("ApplyShadows", 304, kGroupNone),
    Integer("Shadows", 308, -64, 64, kGroupTones),
    Boolean("ApplyDesaturation", 312, kGroupNone),
    Enumeration("DesaturationType", 313, 11, kGroupColours),
    Boolean("ApplyRemoveBlueChanel", 314, kGroupColours),
    Boolean("ApplyRemoveGreenChanel", 315, kGroupColours),
    Boolean("ApplyRemoveRedChanel", 316, kGroupColours),
    Boolean("ApplyScratchesDustDirt", 317, kGroupGeneralEffects),
    Integer("ScratchesDustDirtIndex", 320, 0, 50, kGroupGeneralEffects),
    Boolean("ApplyRoseNGreen", 324, kGroupBasicColours),
    Boolean("ApplyTekniKolor", 325, kGroupColours),
    Boolean("ApplyInfraRed", 326, kGroupBasicColours),
    Boolean("ApplyCrossProcess", 327, kGroupColours),
    Boolean("ApplyPolaroid", 328, kGroupColours),
    Boolean("ApplyRedContrast", 329, kGroupNone),
    Integer("RedContrast", 332, -255, 255, kGroupColours),
    Boolean("ApplyGreenContrast", 336, kGroupNone),
    Integer("GreenContrast", 340, -255, 255, kGroupColours),
    Boolean("ApplyBlueContrast", 344, kGroupNone),
    Integer("BlueContrast", 348, -255, 255, kGroupColours),
    Boolean("ApplyDeepSky", 352, kGroupNone),
    Unchecked("DeepSkyHue", 356, FieldType::Integer, kGroupGeneralEffects),
    Unchecked("DeepSkySaturation", 360, FieldType::Integer, kGroupGeneralEffects),
    Integer("DeepSkyRange", 364, 0, 100, kGroupBasicColours),
    Unchecked("DeepSkyLightness", 368, FieldType::Integer, kGroupGeneralEffects),
    Boolean("ApplyChromaNoiseReduction", 372, kGroupSharpAndClean),
    Integer("ChromaNoiseReduction", 376, 0, 255, kGroupSharpAndClean),
    Boolean("ApplyLuminanceNoiseReduction", 380, kGroupSharpAndClean | kGroupBrushes),
    Integer("LuminanceNoiseReduction", 384, 0, 255, kGroupSharpAndClean | kGroupBrushes),
    Unchecked("LuminanceNoiseTreshold", 388, FieldType::Integer, kGroupNone),
    Unchecked("LuminanceNoiseRestore", 392, FieldType::Integer, kGroupNone),
    Boolean("ApplyLayer", 396, kGroupLayerAndFrame),
    Composite("LayerParams", 400, FieldType::Layer, kLayerParamsFields, kGroupLayerAndFrame),
    Boolean("ApplyLensFlare", 428, kGroupNone),
    Unchecked("LensFlarePosition", 432, FieldType::Integer, kGroupNone),
    Boolean("ApplyBlurChannel", 436, kGroupNone),
    Integer("SharpenRadius", 440, 0, 100, kGroupSharpAndClean),
    Integer("SharpenMasking", 444, 0, 100, kGroupSharpAndClean),
    Integer("BiColorBalance", 448, -100, 100, kGroupColours),
    Boolean("ApplyChromaticAberrationRemoval", 452, kGroupSharpAndClean),
    Integer("ChromaticAberrationRemoval", 456, 0, 255, kGroupSharpAndClean),
    Boolean("ApplyFrame", 460, kGroupLayerAndFrame),
    Integer("FrameWidth", 464, 0, 100, kGroupLayerAndFrame),
    Integer("LightenBrush", 468, 0, 255, kGroupBrushes),
    Integer("DarkenBrush", 472, 0, 255, kGroupBrushes),
    Integer("SoftenBrush", 476, 0, 255, kGroupBrushes),
    Integer("SharpenBrush", 480, 0, 255, kGroupBrushes),
    Integer("SaturationBrush", 484, 0, 255, kGroupBrushes),
    Curve("TonalCurvePoints", 488, kGroupTones),
    Curve("RedCurvePoints", 552, kGroupTones),
    Curve("GreenCurvePoints", 616, kGroupTones),
    Curve("BlueCurvePoints", 680, kGroupTones),
    Unchecked("SaturationCurvePoints", 744, FieldType::Curve, kGroupNone),
    Unchecked("HueShiftCurvePoints", 808, FieldType::Curve, kGroupNone),
    Unchecked("SaturationForHuePoints", 872, FieldType::Curve, kGroupNone),
    Unchecked("BrightnessForHuePoints", 936, FieldType::Curve, kGroupNone),
    Unchecked("Param20", 1000, FieldType::Integer, kGroupNone),
    Unchecked("Param19", 1004, FieldType::Integer, kGroupNone),
    Unchecked("Param18", 1008, FieldType::Integer, kGroupNone),
    Unchecked("Param17", 1012, FieldType::Integer, kGroupNone),
    Unchecked("Param16", 1016, FieldType::Integer, kGroupNone),
    Unchecked("Param15", 1020, FieldType::Integer, kGroupNone),
    Unchecked("Param14", 1024, FieldType::Integer, kGroupNone),
    Unchecked("Param13", 1028, FieldType::Integer, kGroupNone),
    Unchecked("Param12", 1032, FieldType::Integer, kGroupNone),
    Unchecked("Param11", 1036, FieldType::Integer, kGroupNone),
    Unchecked("Param10", 1040, FieldType::Integer, kGroupNone),
    Unchecked("Param9", 1044, FieldType::Integer, kGroupNone),
    Unchecked("Param8", 1048, FieldType::Integer, kGroupNone),
    Unchecked("Param7", 1052, FieldType::Integer, kGroupNone),
    Unchecked("Param6", 1056, FieldType::Integer, kGroupNone),
    Unchecked("Param5", 1060, FieldType::Integer, kGroupNone),
    Unchecked("Param4", 1064, FieldType::Integer, kGroupNone),
    Unchecked("Param3", 1068, FieldType::Integer, kGroupNone),
    Unchecked("Param2", 1072, FieldType::Integer, kGroupNone),
    Unchecked("Param1", 1076, FieldType::Integer, kGroupNone),
};

// Padding of the record (offset, length): named members of the struct, zero in a new record.
struct PaddingRange {
  int offset;
  int length;
};
inline constexpr std::array<PaddingRange, 45> kRecordPadding{{
    {5, 3}, {13, 3}, {21, 3}, {29, 3}, {37, 3}, {45, 3}, {53, 3}, {61, 3}, {69, 3},
    {77, 3}, {85, 3}, {93, 3}, {101, 3}, {109, 3}, {117, 3}, {125, 3}, {141, 3}, {153, 3},
    {165, 3}, {173, 3}, {181, 3}, {193, 3}, {205, 3}, {217, 3}, {229, 3}, {241, 3}, {253, 3},
    {265, 7}, {285, 3}, {298, 2}, {305, 3}, {318, 2}, {330, 2}, {337, 3}, {345, 3}, {353, 3},
    {373, 3}, {381, 3}, {397, 3}, {429, 3}, {437, 3}, {453, 3}, {461, 3},
    {403, 1}, {425, 3},  // inside LayerParams
}};

}  // namespace record_fields

inline constexpr std::span<const RecordField> kRecordFields = record_fields::kRecordFields;
inline constexpr int kRecordFieldCount = static_cast<int>(record_fields::kRecordFields.size());

// The table entry of a field by name; nullptr when there is none.
constexpr const RecordField* FindRecordField(std::string_view name) {
  for (const RecordField& f : record_fields::kRecordFields)
    if (f.name == name) return &f;
  return nullptr;
}

// Where a field lies in the record: a top-level name ("Contrast") or a member of a
// sub-record ("VioletFlashParms.alpha"); nullopt when there is no such field.
struct FieldLocation {
  int offset = 0;
  FieldType type = FieldType::Integer;
};
constexpr std::optional<FieldLocation> LocateRecordField(std::string_view path) {
  const std::size_t dot = path.find('.');
  const RecordField* outer = FindRecordField(path.substr(0, dot));
  if (!outer) return std::nullopt;
  if (dot == std::string_view::npos) return FieldLocation{outer->offset, outer->type};
  const std::string_view inner = path.substr(dot + 1);
  for (const RecordField& m : outer->members)
    if (m.name == inner) return FieldLocation{outer->offset + m.offset, m.type};
  return std::nullopt;
}

}  // namespace quintaro
