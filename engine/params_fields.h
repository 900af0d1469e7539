#pragma once
// The field table of the parameter record: every field with its offset, type, the range the
// engine accepts, the cached stage groups whose change test compares it, its baseline value,
// whether adding settings takes it and whether the 1:1 detail view switches it off. Code
// walks this table (validation, conversion of old records, the baseline reset, adding
// settings, tests) instead of naming fields one by one; params_fields.cpp checks at compile
// time that the struct's offsets agree with it.

#include <algorithm>
#include <array>
#include <cstddef>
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
  // What every preparation of the source resets the field to (engine/baseline_record); none:
  // it keeps the last application's value. A sub-record's members carry their own.
  std::optional<std::int32_t> baseline;
  // Adding settings takes the field (a sub-record whole) when the source's differs from the
  // reset record's (services/non_default_settings).
  bool added = false;
  // The switch of an effect that belongs to the whole picture: off in the record the 1:1
  // detail view renders, since on a crop it would fall in the wrong place.
  bool wholePicture = false;
  constexpr int Size() const { return FieldTypeSize(type); }

  // The columns beside the type, set row by row in the table.
  constexpr RecordField Reset(std::int32_t value = 0) const {
    RecordField f = *this;
    f.baseline = value;
    return f;
  }
  constexpr RecordField Added() const {
    RecordField f = *this;
    f.added = true;
    return f;
  }
  constexpr RecordField WholePicture() const {
    RecordField f = *this;
    f.wholePicture = true;
    return f;
  }
};

namespace record_fields {

constexpr RecordField Integer(std::string_view n, int offset, int lo, int hi, unsigned g) {
  return {n, offset, FieldType::Integer, true, lo, hi, g, {}, {}, false, false};
}
constexpr RecordField Unchecked(std::string_view n, int offset, FieldType t, unsigned g) {
  return {n, offset, t, false, 0, 0, g, {}, {}, false, false};
}
constexpr RecordField Boolean(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Boolean, true, 0, 1, g, {}, {}, false, false};
}
constexpr RecordField Enumeration(std::string_view n, int offset, int last, unsigned g) {
  return {n, offset, FieldType::Enumeration, true, 0, last, g, {}, {}, false, false};
}
constexpr RecordField Set(std::string_view n, int offset, int mask, unsigned g) {
  return {n, offset, FieldType::Set, true, 0, mask, g, {}, {}, false, false};
}
// A Double that the engine reads as a fraction 0..1 (the quatro shift).
constexpr RecordField Fraction(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Double, true, 0, 1, g, {}, {}, false, false};
}
constexpr RecordField Curve(std::string_view n, int offset, unsigned g) {
  return {n, offset, FieldType::Curve, true, -1, kCurveGridMax, g, {}, {}, false, false};
}
constexpr RecordField Composite(std::string_view n, int offset, FieldType t,
                                std::span<const RecordField> members, unsigned g) {
  return {n, offset, t, true, 0, 0, g, members, {}, false, false};
}

inline constexpr std::array kColorsParamsFields{
    Integer("Red", 0, -100, 100, kGroupNone),
    Integer("Green", 4, -100, 100, kGroupNone),
    Integer("Blue", 8, -100, 100, kGroupNone),
};

inline constexpr std::array kFlashParamsFields{
    Integer("position", 0, 1, 7, kGroupNone).Reset(1),
    Integer("alpha", 4, 0, 255, kGroupNone).Reset(),
};

inline constexpr std::array kLayerParamsFields{
    Enumeration("LayerBlendMode", 0, kLastRenderOperation, kGroupNone).Reset(ielAdd),
    Enumeration("LayerBaseImageSource", 1, lisFinal, kGroupNone).Reset(),
    Enumeration("LayerPosition", 2, lpBottom, kGroupNone).Reset(),
    Integer("LayerTransparency", 4, 0, 255, kGroupNone).Reset(),
    Integer("LayerBrightnes", 8, -100, 100, kGroupNone).Reset(),
    Integer("LayerContrast", 12, -100, 100, kGroupNone).Reset(),
    Integer("LayerSaturation", 16, -100, 100, kGroupNone).Reset(),
    Integer("LayerBlur", 20, 0, 50, kGroupNone).Reset(),
    Boolean("LayerNegative", 24, kGroupNone).Reset(),
};

// The 146 fields of the record in the order of their offsets. The curves' baseline is not
// one value: engine/baseline_record sets their points.
inline constexpr std::array kRecordFields{
    Unchecked("ResultHeight", 0, FieldType::Integer, kGroupNone).Added(),
    Boolean("ApplyContrast", 4, kGroupNone).Reset().Added(),
    Integer("Contrast", 8, -200, 200, kGroupTones).Reset().Added(),
    Boolean("ApplySmartContrast", 12, kGroupSharpAndClean).Reset().Added(),
    Unchecked("Rotation", 16, FieldType::Integer, kGroupNone).Reset().Added(),
    Boolean("ApplySaturation", 20, kGroupNone).Reset().Added(),
    Integer("Saturation", 24, -100, 100, kGroupBasicColours).Reset().Added(),
    Boolean("ApplySmartSaturation", 28, kGroupNone).Reset().Added(),
    Integer("Vibrance", 32, -200, 200, kGroupBasicColours).Reset().Added(),
    Boolean("ApplyVividColors", 36, kGroupNone).Reset().Added(),
    Integer("SoftenBrushNoise", 40, 0, 255, kGroupBrushes).Reset().Added(),
    Boolean("ApplyTemperature", 44, kGroupNone).Reset().Added(),
    Integer("Temperature", 48, -180, 180, kGroupColours).Reset().Added(),
    Boolean("ApplyTint", 52, kGroupNone).Reset().Added(),
    Integer("Tint", 56, -180, 180, kGroupColours).Reset().Added(),
    Boolean("ApplyBrightness", 60, kGroupNone).Reset().Added(),
    Integer("Brightness", 64, -256, 256, kGroupTones).Reset().Added(),
    Boolean("ApplyExposure", 68, kGroupNone).Reset().Added(),
    Unchecked("TopCrop", 72, FieldType::Integer, kGroupTones | kGroupBasicColours).Reset().Added(),
    Boolean("ApplyLightBalance", 76, kGroupBrushes).Reset().Added(),
    Integer("LeftCrop", 80, 0, 255, kGroupBrushes).Reset().Added(),
    Boolean("ApplySmoothSkin", 84, kGroupNone).Added(),
    Unchecked("BottomCrop", 88, FieldType::Integer, kGroupNone).Added(),
    Boolean("ApplySharpen", 92, kGroupSharpAndClean).Reset().Added(),
    Integer("Sharpness", 96, 0, 64, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyUnsharpMask", 100, kGroupNone).Reset().Added(),
    Unchecked("RightCrop", 104, FieldType::Integer, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyFillLight", 108, kGroupNone),
    Integer("SmartContrast", 112, 0, 64, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyNoise", 116, kGroupSharpAndClean).Reset().Added(),
    Integer("Noise", 120, 0, 255, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyRGBIntensity", 124, kGroupNone).Reset().Added(),
    Composite("RGBIntensityParams", 128, FieldType::Colors, kColorsParamsFields, kGroupColours).Reset().Added(),
    Boolean("ApplyLightsColor", 140, kGroupColours).Reset().Added(),
    Integer("LightsHue", 144, 0, 360, kGroupColours).Reset().Added(),
    Integer("LightsSaturation", 148, 0, 100, kGroupColours).Reset().Added(),
    Boolean("ApplyShadowsColor", 152, kGroupColours).Reset().Added(),
    Integer("ShadowsHue", 156, 0, 360, kGroupColours).Reset().Added(),
    Integer("ShadowsSaturation", 160, 0, 100, kGroupColours).Reset().Added(),
    Boolean("ApplyBlur", 164, kGroupNone).Reset().Added(),
    Unchecked("Blur", 168, FieldType::Integer, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyGlow", 172, kGroupSharpAndClean).Reset().Added(),
    Integer("Glow", 176, 0, 192, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyVioletFlash", 180, kGroupNone).Reset().Added().WholePicture(),
    Composite("VioletFlashParms", 184, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyRedFlash", 192, kGroupNone).Reset().Added().WholePicture(),
    Composite("RedFlashParms", 196, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyOrangeFlash", 204, kGroupNone).Reset().Added().WholePicture(),
    Composite("OrangeFlashParms", 208, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyYellowFlash", 216, kGroupNone).Reset().Added().WholePicture(),
    Composite("YellowFlashParms", 220, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyGreenFlash", 228, kGroupNone).Reset().Added().WholePicture(),
    Composite("GreenFlashParms", 232, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyBlueFlash", 240, kGroupNone).Reset().Added().WholePicture(),
    Composite("BlueFlashParms", 244, FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added(),
    Boolean("ApplyVignette", 252, kGroupGeneralEffects).Reset().Added().WholePicture(),
    Integer("CrossProcessStrength", 256, 0, 255, kGroupColours).Reset(1).Added(),
    Integer("VignetteStregth", 260, -255, 255, kGroupGeneralEffects).Reset().Added(),
    Boolean("ApplyQuatro", 264, kGroupGeneralEffects).Reset().Added().WholePicture(),
    Fraction("QuatroOneShift", 272, kGroupGeneralEffects).Reset().Added(),
    Boolean("ApplyFilm", 280, kGroupGeneralEffects).Reset().Added().WholePicture(),
    Boolean("ApplySecondLayer", 281, kGroupNone).Added(),
    Boolean("ApplyGhost", 282, kGroupGeneralEffects).Reset().Added().WholePicture(),
    Boolean("ApplyColorPopup", 283, kGroupNone).Reset().Added(),
    Set("PopupColors", 284, 0x3F, kGroupColours).Reset().Added(),
    Integer("PopupSurroundingSaturation", 288, 0, 255, kGroupColours).Reset().Added(),
    Unchecked("PopupColorsTolerance", 292, FieldType::Integer, kGroupColours),
    Boolean("ApplyBadPrint", 296, kGroupColours).Reset().Added(),
    Boolean("ApplyLights", 297, kGroupNone).Added(),
    Integer("Lights", 300, -64, 64, kGroupTones).Added(),
    Boolean("ApplyShadows", 304, kGroupNone).Added(),
    Integer("Shadows", 308, -64, 64, kGroupTones).Added(),
    Boolean("ApplyDesaturation", 312, kGroupNone).Reset().Added(),
    Enumeration("DesaturationType", 313, 11, kGroupColours).Reset().Added(),
    Boolean("ApplyRemoveBlueChanel", 314, kGroupColours).Reset().Added(),
    Boolean("ApplyRemoveGreenChanel", 315, kGroupColours).Reset().Added(),
    Boolean("ApplyRemoveRedChanel", 316, kGroupColours).Reset().Added(),
    Boolean("ApplyScratchesDustDirt", 317, kGroupGeneralEffects).Reset().Added().WholePicture(),
    Integer("ScratchesDustDirtIndex", 320, 0, 50, kGroupGeneralEffects).Reset().Added(),
    Boolean("ApplyRoseNGreen", 324, kGroupBasicColours).Reset().Added(),
    Boolean("ApplyTekniKolor", 325, kGroupColours).Reset().Added(),
    Boolean("ApplyInfraRed", 326, kGroupBasicColours).Reset().Added(),
    Boolean("ApplyCrossProcess", 327, kGroupColours).Reset().Added(),
    Boolean("ApplyPolaroid", 328, kGroupColours).Reset().Added(),
    Boolean("ApplyRedContrast", 329, kGroupNone).Added(),
    Integer("RedContrast", 332, -255, 255, kGroupColours).Reset().Added(),
    Boolean("ApplyGreenContrast", 336, kGroupNone).Added(),
    Integer("GreenContrast", 340, -255, 255, kGroupColours).Reset().Added(),
    Boolean("ApplyBlueContrast", 344, kGroupNone).Added(),
    Integer("BlueContrast", 348, -255, 255, kGroupColours).Reset().Added(),
    Boolean("ApplyDeepSky", 352, kGroupNone).Added().WholePicture(),
    Unchecked("DeepSkyHue", 356, FieldType::Integer, kGroupGeneralEffects).Reset(190).Added(),
    Unchecked("DeepSkySaturation", 360, FieldType::Integer, kGroupGeneralEffects).Reset().Added(),
    Integer("DeepSkyRange", 364, 0, 100, kGroupBasicColours).Reset().Added(),
    Unchecked("DeepSkyLightness", 368, FieldType::Integer, kGroupGeneralEffects).Reset().Added(),
    Boolean("ApplyChromaNoiseReduction", 372, kGroupSharpAndClean).Reset().Added(),
    Integer("ChromaNoiseReduction", 376, 0, 255, kGroupSharpAndClean).Reset().Added(),
    Boolean("ApplyLuminanceNoiseReduction", 380, kGroupSharpAndClean | kGroupBrushes).Reset().Added(),
    Integer("LuminanceNoiseReduction", 384, 0, 255, kGroupSharpAndClean | kGroupBrushes).Reset().Added(),
    Unchecked("LuminanceNoiseTreshold", 388, FieldType::Integer, kGroupNone).Reset(255).Added(),
    Unchecked("LuminanceNoiseRestore", 392, FieldType::Integer, kGroupNone).Reset().Added(),
    Boolean("ApplyLayer", 396, kGroupLayerAndFrame).Reset().Added(),
    Composite("LayerParams", 400, FieldType::Layer, kLayerParamsFields, kGroupLayerAndFrame).Added(),
    Boolean("ApplyLensFlare", 428, kGroupNone).Reset().Added().WholePicture(),
    Unchecked("LensFlarePosition", 432, FieldType::Integer, kGroupNone).Reset(4).Added(),
    Boolean("ApplyBlurChannel", 436, kGroupNone).Reset().Added(),
    Integer("SharpenRadius", 440, 0, 100, kGroupSharpAndClean).Reset().Added(),
    Integer("SharpenMasking", 444, 0, 100, kGroupSharpAndClean).Reset().Added(),
    Integer("BiColorBalance", 448, -100, 100, kGroupColours).Reset().Added(),
    Boolean("ApplyChromaticAberrationRemoval", 452, kGroupSharpAndClean),
    Integer("ChromaticAberrationRemoval", 456, 0, 255, kGroupSharpAndClean).Added(),
    Boolean("ApplyFrame", 460, kGroupLayerAndFrame).Added(),
    Integer("FrameWidth", 464, 0, 100, kGroupLayerAndFrame).Added(),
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

// The names of the top-level fields a column marks, in record order: a compile-time view of
// the table.
template <bool RecordField::*Column>
constexpr auto RecordFieldNamesWith() {
  constexpr std::size_t count = static_cast<std::size_t>(
      std::count_if(record_fields::kRecordFields.begin(), record_fields::kRecordFields.end(),
                    [](const RecordField& f) { return f.*Column; }));
  std::array<std::string_view, count> names{};
  std::size_t i = 0;
  for (const RecordField& f : record_fields::kRecordFields)
    if (f.*Column) names[i++] = f.name;
  return names;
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
