/*
 * Expands one macro list into the members of a record that is copied to and from raw bytes with no
 * conversion step. Bytes enter through RecordFromBytes, or through the writable view from
 * RecordBytes, and leave through the read-only view; no step here checks a value against its
 * range. The static assertions after the struct pin its size and chosen offsets, so a change that
 * moves those members stops the build. Equality compares memory, which works because every gap
 * between members is itself a named, zeroed member. NeutralParams starts from the zero record and
 * then fills in the curves, whose neutral form is not zero.
 */
#pragma once
// The parameter record of one edit: every slider, switch and effect choice, the brush
// strengths and the curves, in one fixed layout of 1080 bytes. The layout is a file format
// (presets, templates, edit histories hold these records raw), so the struct mirrors it byte
// for byte: little-endian, padding as named members, every Boolean, enumeration and set a
// one-byte integer so that any byte read from a file is a valid value. The members and the
// field table (params_fields.h) come from one list, QUINTARO_RECORD_MEMBERS below.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

namespace quintaro {

// RecordFromBytes and RecordBytes never swap bytes. On a big-endian machine a stored Contrast of
// 1, bytes 01 00 00 00, would read back as 16777216, so such a build is refused here.
static_assert(std::endian::native == std::endian::little,
              "records are read and written as raw little-endian bytes");
// This matters to QuatroOneShift, the one double in the record: its eight bytes at offset 272 are
// copied as they are, so the compiler's double must have the same format as the stored one.
static_assert(std::numeric_limits<double>::is_iec559, "records hold IEEE 754 doubles");

// Two 32-bit integers with no gap, 8 bytes in all. Eight of these make a 64-byte curve, so a
// further member here would move everything after the first curve.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Compares X and Y. It also lets two whole curves be compared with ==, since std::array compares
  // its elements; the record's own comparison works on bytes and does not use it.
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Stored inside the record as RGBIntensityParams, at offsets 128 to 139: Red at 128, Green at 132,
// Blue at 136. The member order is therefore part of the stored layout. The field table bounds
// each of the three to -100..100.
struct TColorsParams {
  std::int32_t Red = 0;
  std::int32_t Green = 0;
  std::int32_t Blue = 0;
};

// The record holds six of these, one per flash colour, each after its own switch byte and three
// bytes of padding. Both members are four bytes wide, so the pair needs no padding of its own.
struct TFlashParams {
  // The field table accepts 1..7 and resets this to 1, so the default 0 lies below the accepted
  // range. A zeroed record and a reset record differ here.
  std::int32_t position = 0;
  std::int32_t alpha = 0;
};

// Desaturation types (`DesaturationType`).
enum TDesaturationType : std::uint8_t {
  // The codes count up from 0, so dtNone is 0 and dtInfrared is 11. The record stores the number,
  // so inserting or reordering names would change what existing records mean; a new type can only
  // go at the end.
  dtNone, dtAverage, dtMax, dtMin, dtContrast, dtRed, dtGreen, dtBlue, dtYellow, dtViolet,
  dtScreen, dtInfrared
};
// Follows the last enumerator, but the DesaturationType row in QUINTARO_RECORD_MEMBERS spells its
// limit as a plain 11. The two have to be changed together.
inline constexpr int kLastDesaturationType = dtInfrared;

// Bits of the popup colour set (`PopupColors`); bits 6 and 7 are unused.
enum TPopColor : std::uint8_t { pclRed, pclOrange, pclYellow, pclGreen, pclBlue, pclViolet };
// Bits 0 to 5, one for each TPopColor from pclRed (0) to pclViolet (5). The PopupColors row
// repeats the value 0x3F, so a seventh colour would need both places changed.
inline constexpr std::uint8_t kPopColorsMask = 0x3F;
// The enumerators are bit positions, not masks, so the set is shifted before testing.
inline constexpr bool HasPopColor(std::uint8_t set, TPopColor colour) {
  // With a set of 0x05, pclYellow (2) gives 5 >> 2 = 1, so it is present; pclOrange (1) gives 5 >>
  // 1 = 2, whose lowest bit is 0, so it is absent.
  return (set >> colour) & 1u;
}

// lisFinal (1) doubles as the highest code the field table accepts for LayerBaseImageSource. A
// value added after it stays out of range until that row names the new last one.
enum TLayerBaseImageSource : std::uint8_t { lisStart, lisFinal };
// The LayerPosition row uses lpBottom (1) as its upper limit in the same way.
enum TLayerPosition : std::uint8_t { lpTop, lpBottom };

// Layer blend operations, by the numeric code the record holds.
enum TIERenderOperation : std::uint8_t {
  // The numbers are written out because they are stored codes with gaps between them. The field
  // table only bounds a code to 0..37, so a value such as 2 or 3 is within range and yet has no
  // enumerator; code that switches over these has to allow for that.
  ielNormal = 0, ielAdd = 1, ielMul = 4, ielXOR = 7, ielScreen = 11, ielOverlay = 14,
  ielHardLight = 15, ielSoftLight = 16, ielColorEdge = 18, ielColorBurn = 19, ielReflect = 24,
  ielGlow = 25, ielRed = 31, ielGreen = 32, ielBlue = 33, ielHue = 34, ielSaturation = 35,
  ielColor = 36, ielLuminosity = 37
};
// Codes above this one name no blend operation.
inline constexpr int kLastRenderOperation = ielLuminosity;

// Occupies offsets 400 to 427 of the record. The field table gives its members' offsets from the
// start of this struct, so LayerBlur at 20 is byte 420 of the record.
struct TLayerParams {
  // Zero here is ielNormal, while the field table resets the field to ielAdd (1), so a new record
  // and a reset one hold different blend modes.
  std::uint8_t LayerBlendMode = 0;        // TIERenderOperation code
  std::uint8_t LayerBaseImageSource = 0;  // TLayerBaseImageSource
  std::uint8_t LayerPosition = 0;         // TLayerPosition
  // Fills byte 3 so that LayerTransparency starts at 4, on a four-byte boundary. The compiler
  // would leave the same gap unnamed, and its content would then be unspecified in a comparison of
  // raw bytes.
  std::uint8_t Padding3 = 0;
  // The field table accepts 0..255 here, -100..100 for the three members that follow, and 0..50
  // for LayerBlur.
  std::int32_t LayerTransparency = 0;
  std::int32_t LayerBrightnes = 0;
  std::int32_t LayerContrast = 0;
  std::int32_t LayerSaturation = 0;
  std::int32_t LayerBlur = 0;
  std::uint8_t LayerNegative = 0;  // Boolean
  // LayerNegative ends at byte 25; these three bytes bring the size to 28, a multiple of the
  // four-byte alignment, so no unnamed tail is left.
  std::uint8_t Padding25[3] = {};
};

// One curve: up to eight points on a 0..199 grid; a point whose X is -1 ends the list.
using T8PointsArray = std::array<TPoint, 8>;
// Upper limit of both coordinates in the field table's curve rows. Their lower limit is -1 rather
// than 0, so that the end marker passes as a valid value.
inline constexpr int kCurveGridMax = 199;
// A straight line needs only its two ends, so the third point already closes the list and the
// other five repeat the marker. The 199 in the second point has to stay equal to kCurveGridMax, or
// the line would stop short of the grid's edge.
inline constexpr T8PointsArray IdentityCurve() {
  return {TPoint{0, 0}, TPoint{199, 199}, TPoint{-1, -1}, TPoint{-1, -1},
          TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}};
}

// The sum of three parts: 488 bytes before the curves, eight curves of 64 bytes (512), and twenty
// 32-bit integers from Param20 to Param1 (80).
inline constexpr int kRecordSizeV2 = 1080;
// Equals the offset of TonalCurvePoints in the larger record, the point where SaturationBrush ends
// and the curves begin.
inline constexpr int kRecordSizeV1 = 488;

// Booleans are one byte: 0 False, anything else True (a file may hold 2).
inline constexpr bool IsTrue(std::uint8_t boolean) { return boolean != 0; }

// The record's members in file order, each with its row of the field table
// (engine/params_fields.h builds the table from this list; the struct below its members):
//   FIELD(type, name, columns)  a field; `columns` is the table row without name and offset
//   PAD(name, length)           padding bytes
// The columns: the type with the range the engine accepts and the cached stage groups whose
// change test compares it, then
//   .Reset(v)                what every preparation of the source resets it to
//   .Added()                 adding settings takes it
//   .WholePicture()          a field of an effect of the whole picture: the 1:1 detail view
//                            sets it to nothing (a switch, or the value the effect draws by)
//   .Drawn(at, chances, above, range, offset)
//                            random effects: draw number `at` (draws run in that order) sets it
//                            to Random(range) + offset when Random(chances) > above (chances 0:
//                            always; range 0: the value is `offset`, with no draw)
//   .DrawnOnLandscape(...)   the same, taken only when the picture is wider than high
#define QUINTARO_RECORD_MEMBERS(FIELD, PAD) \
  FIELD(std::int32_t, ResultHeight, Unchecked(FieldType::Integer, kGroupNone).Added()) \
  FIELD(std::uint8_t, ApplyContrast, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding5, 3) \
  FIELD(std::int32_t, Contrast, Integer(-200, 200, kGroupTones).Reset().Added().Drawn(10, 5, 1, 100, 0)) \
  FIELD(std::uint8_t, ApplySmartContrast, Boolean(kGroupSharpAndClean).Reset().Added()) \
  PAD(Padding13, 3) \
  FIELD(std::int32_t, Rotation, Unchecked(FieldType::Integer, kGroupNone).Reset().Added()) \
  FIELD(std::uint8_t, ApplySaturation, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding21, 3) \
  FIELD(std::int32_t, Saturation, \
        Integer(-100, 100, kGroupBasicColours).Reset().Added().Drawn(30, 10, 4, 100, 0)) \
  FIELD(std::uint8_t, ApplySmartSaturation, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding29, 3) \
  FIELD(std::int32_t, Vibrance, Integer(-200, 200, kGroupBasicColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyVividColors, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding37, 3) \
  FIELD(std::int32_t, SoftenBrushNoise, Integer(0, 255, kGroupBrushes).Reset().Added()) \
  FIELD(std::uint8_t, ApplyTemperature, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding45, 3) \
  FIELD(std::int32_t, Temperature, \
        Integer(-180, 180, kGroupColours).Reset().Added().Drawn(20, 20, 18, 60, -30)) \
  FIELD(std::uint8_t, ApplyTint, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding53, 3) \
  FIELD(std::int32_t, Tint, Integer(-180, 180, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyBrightness, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding61, 3) \
  FIELD(std::int32_t, Brightness, \
        Integer(-256, 256, kGroupTones).Reset().Added().Drawn(40, 5, 3, 200, -100)) \
  FIELD(std::uint8_t, ApplyExposure, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding69, 3) \
  FIELD(std::int32_t, TopCrop, \
        Unchecked(FieldType::Integer, kGroupTones | kGroupBasicColours).Reset().Added().Drawn(50, 5, 3, 100, -50)) \
  FIELD(std::uint8_t, ApplyLightBalance, Boolean(kGroupBrushes).Reset().Added()) \
  PAD(Padding77, 3) \
  FIELD(std::int32_t, LeftCrop, Integer(0, 255, kGroupBrushes).Reset().Added()) \
  FIELD(std::uint8_t, ApplySmoothSkin, Boolean(kGroupNone).Added()) \
  PAD(Padding85, 3) \
  FIELD(std::int32_t, BottomCrop, Unchecked(FieldType::Integer, kGroupNone).Added()) \
  FIELD(std::uint8_t, ApplySharpen, Boolean(kGroupSharpAndClean).Reset().Added()) \
  PAD(Padding93, 3) \
  FIELD(std::int32_t, Sharpness, Integer(0, 64, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyUnsharpMask, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding101, 3) \
  FIELD(std::int32_t, RightCrop, Unchecked(FieldType::Integer, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyFillLight, Boolean(kGroupNone)) \
  PAD(Padding109, 3) \
  FIELD(std::int32_t, SmartContrast, Integer(0, 64, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyNoise, Boolean(kGroupSharpAndClean).Reset().Added()) \
  PAD(Padding117, 3) \
  FIELD(std::int32_t, Noise, Integer(0, 255, kGroupSharpAndClean).Reset().Added().Drawn(100, 0, 0, 100, 55)) \
  FIELD(std::uint8_t, ApplyRGBIntensity, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding125, 3) \
  FIELD(TColorsParams, RGBIntensityParams, \
        Composite(FieldType::Colors, kColorsParamsFields, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyLightsColor, Boolean(kGroupColours).Reset().Added()) \
  PAD(Padding141, 3) \
  FIELD(std::int32_t, LightsHue, Integer(0, 360, kGroupColours).Reset().Added()) \
  FIELD(std::int32_t, LightsSaturation, Integer(0, 100, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyShadowsColor, Boolean(kGroupColours).Reset().Added()) \
  PAD(Padding153, 3) \
  FIELD(std::int32_t, ShadowsHue, Integer(0, 360, kGroupColours).Reset().Added()) \
  FIELD(std::int32_t, ShadowsSaturation, Integer(0, 100, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyBlur, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding165, 3) \
  FIELD(std::int32_t, Blur, Unchecked(FieldType::Integer, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyGlow, Boolean(kGroupSharpAndClean).Reset().Added()) \
  PAD(Padding173, 3) \
  FIELD(std::int32_t, Glow, Integer(0, 192, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyVioletFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding181, 3) \
  FIELD(TFlashParams, VioletFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyRedFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding193, 3) \
  FIELD(TFlashParams, RedFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyOrangeFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding205, 3) \
  FIELD(TFlashParams, OrangeFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyYellowFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding217, 3) \
  FIELD(TFlashParams, YellowFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyGreenFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding229, 3) \
  FIELD(TFlashParams, GreenFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyBlueFlash, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding241, 3) \
  FIELD(TFlashParams, BlueFlashParms, \
        Composite(FieldType::Flash, kFlashParamsFields, kGroupGeneralEffects).Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyVignette, Boolean(kGroupGeneralEffects).Reset().Added().WholePicture()) \
  PAD(Padding253, 3) \
  FIELD(std::int32_t, CrossProcessStrength, Integer(0, 255, kGroupColours).Reset(1).Added()) \
  FIELD(std::int32_t, VignetteStregth, Integer(-255, 255, kGroupGeneralEffects).Reset().Added()) \
  FIELD(std::uint8_t, ApplyQuatro, \
        Boolean(kGroupGeneralEffects).Reset().Added().WholePicture().DrawnOnLandscape(110, 20, 16, 0, 1)) \
  PAD(Padding265, 7) \
  FIELD(double, QuatroOneShift, Fraction(kGroupGeneralEffects).Reset().Added()) \
  FIELD(std::uint8_t, ApplyFilm, \
        Boolean(kGroupGeneralEffects).Reset().Added().WholePicture().DrawnOnLandscape(140, 10, 7, 0, 1)) \
  FIELD(std::uint8_t, ApplySecondLayer, Boolean(kGroupNone).Added()) \
  FIELD(std::uint8_t, ApplyGhost, Boolean(kGroupGeneralEffects).Reset().Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyColorPopup, Boolean(kGroupNone).Reset().Added()) \
  FIELD(std::uint8_t, PopupColors, Set(0x3F, kGroupColours).Reset().Added()) \
  PAD(Padding285, 3) \
  FIELD(std::int32_t, PopupSurroundingSaturation, Integer(0, 255, kGroupColours).Reset().Added()) \
  FIELD(std::int32_t, PopupColorsTolerance, Unchecked(FieldType::Integer, kGroupColours)) \
  FIELD(std::uint8_t, ApplyBadPrint, Boolean(kGroupColours).Reset().Added().WholePicture()) \
  FIELD(std::uint8_t, ApplyLights, Boolean(kGroupNone).Added()) \
  PAD(Padding298, 2) \
  FIELD(std::int32_t, Lights, Integer(-64, 64, kGroupTones).Added()) \
  FIELD(std::uint8_t, ApplyShadows, Boolean(kGroupNone).Added()) \
  PAD(Padding305, 3) \
  FIELD(std::int32_t, Shadows, Integer(-64, 64, kGroupTones).Added()) \
  FIELD(std::uint8_t, ApplyDesaturation, Boolean(kGroupNone).Reset().Added()) \
  FIELD(std::uint8_t, DesaturationType, Enumeration(11, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyRemoveBlueChanel, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyRemoveGreenChanel, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyRemoveRedChanel, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyScratchesDustDirt, Boolean(kGroupGeneralEffects).Reset().Added().WholePicture()) \
  PAD(Padding318, 2) \
  FIELD(std::int32_t, ScratchesDustDirtIndex, Integer(0, 50, kGroupGeneralEffects).Reset().Added()) \
  FIELD(std::uint8_t, ApplyRoseNGreen, Boolean(kGroupBasicColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyTekniKolor, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyInfraRed, Boolean(kGroupBasicColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyCrossProcess, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyPolaroid, Boolean(kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyRedContrast, Boolean(kGroupNone).Added()) \
  PAD(Padding330, 2) \
  FIELD(std::int32_t, RedContrast, Integer(-255, 255, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyGreenContrast, Boolean(kGroupNone).Added()) \
  PAD(Padding337, 3) \
  FIELD(std::int32_t, GreenContrast, Integer(-255, 255, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyBlueContrast, Boolean(kGroupNone).Added()) \
  PAD(Padding345, 3) \
  FIELD(std::int32_t, BlueContrast, Integer(-255, 255, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyDeepSky, Boolean(kGroupNone).Added().WholePicture()) \
  PAD(Padding353, 3) \
  FIELD(std::int32_t, DeepSkyHue, Unchecked(FieldType::Integer, kGroupGeneralEffects).Reset(190).Added()) \
  FIELD(std::int32_t, DeepSkySaturation, \
        Unchecked(FieldType::Integer, kGroupGeneralEffects).Reset().Added()) \
  FIELD(std::int32_t, DeepSkyRange, Integer(0, 100, kGroupBasicColours).Reset().Added().WholePicture()) \
  FIELD(std::int32_t, DeepSkyLightness, Unchecked(FieldType::Integer, kGroupGeneralEffects).Reset().Added()) \
  FIELD(std::uint8_t, ApplyChromaNoiseReduction, Boolean(kGroupSharpAndClean).Reset().Added()) \
  PAD(Padding373, 3) \
  FIELD(std::int32_t, ChromaNoiseReduction, Integer(0, 255, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::uint8_t, ApplyLuminanceNoiseReduction, \
        Boolean(kGroupSharpAndClean | kGroupBrushes).Reset().Added()) \
  PAD(Padding381, 3) \
  FIELD(std::int32_t, LuminanceNoiseReduction, \
        Integer(0, 255, kGroupSharpAndClean | kGroupBrushes).Reset().Added()) \
  FIELD(std::int32_t, LuminanceNoiseTreshold, Unchecked(FieldType::Integer, kGroupNone).Reset(255).Added()) \
  FIELD(std::int32_t, LuminanceNoiseRestore, Unchecked(FieldType::Integer, kGroupNone).Reset().Added()) \
  FIELD(std::uint8_t, ApplyLayer, Boolean(kGroupLayerAndFrame).Reset().Added()) \
  PAD(Padding397, 3) \
  FIELD(TLayerParams, LayerParams, \
        Composite(FieldType::Layer, kLayerParamsFields, kGroupLayerAndFrame).Added()) \
  FIELD(std::uint8_t, ApplyLensFlare, Boolean(kGroupNone).Reset().Added().WholePicture()) \
  PAD(Padding429, 3) \
  FIELD(std::int32_t, LensFlarePosition, Unchecked(FieldType::Integer, kGroupNone).Reset(4).Added()) \
  FIELD(std::uint8_t, ApplyBlurChannel, Boolean(kGroupNone).Reset().Added()) \
  PAD(Padding437, 3) \
  FIELD(std::int32_t, SharpenRadius, Integer(0, 100, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::int32_t, SharpenMasking, Integer(0, 100, kGroupSharpAndClean).Reset().Added()) \
  FIELD(std::int32_t, BiColorBalance, Integer(-100, 100, kGroupColours).Reset().Added()) \
  FIELD(std::uint8_t, ApplyChromaticAberrationRemoval, Boolean(kGroupSharpAndClean)) \
  PAD(Padding453, 3) \
  FIELD(std::int32_t, ChromaticAberrationRemoval, Integer(0, 255, kGroupSharpAndClean).Added()) \
  FIELD(std::uint8_t, ApplyFrame, Boolean(kGroupLayerAndFrame).Added()) \
  PAD(Padding461, 3) \
  FIELD(std::int32_t, FrameWidth, Integer(0, 100, kGroupLayerAndFrame).Added()) \
  FIELD(std::int32_t, LightenBrush, Integer(0, 255, kGroupBrushes)) \
  FIELD(std::int32_t, DarkenBrush, Integer(0, 255, kGroupBrushes)) \
  FIELD(std::int32_t, SoftenBrush, Integer(0, 255, kGroupBrushes)) \
  FIELD(std::int32_t, SharpenBrush, Integer(0, 255, kGroupBrushes)) \
  FIELD(std::int32_t, SaturationBrush, Integer(0, 255, kGroupBrushes)) \
  FIELD(T8PointsArray, TonalCurvePoints, Curve(kGroupTones)) \
  FIELD(T8PointsArray, RedCurvePoints, Curve(kGroupTones)) \
  FIELD(T8PointsArray, GreenCurvePoints, Curve(kGroupTones)) \
  FIELD(T8PointsArray, BlueCurvePoints, Curve(kGroupTones)) \
  FIELD(T8PointsArray, SaturationCurvePoints, Unchecked(FieldType::Curve, kGroupNone)) \
  FIELD(T8PointsArray, HueShiftCurvePoints, Unchecked(FieldType::Curve, kGroupNone)) \
  FIELD(T8PointsArray, SaturationForHuePoints, Unchecked(FieldType::Curve, kGroupNone)) \
  FIELD(T8PointsArray, BrightnessForHuePoints, Unchecked(FieldType::Curve, kGroupNone)) \
  FIELD(std::int32_t, Param20, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param19, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param18, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param17, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param16, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param15, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param14, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param13, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param12, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param11, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param10, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param9, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param8, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param7, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param6, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param5, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param4, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param3, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param2, Unchecked(FieldType::Integer, kGroupNone)) \
  FIELD(std::int32_t, Param1, Unchecked(FieldType::Integer, kGroupNone))

// A value-initialised record is all zero bytes, padding included.
struct TLomoProcessorParamsV2 {
// Drops the `columns` argument, so names such as Integer or kGroupTones are never looked up here.
// They are defined in params_fields.h, which includes this header and could not be needed by it in
// turn.
#define QUINTARO_RECORD_MEMBER(type, name, columns) type name{};
// Turns each padding entry into a zeroed byte array. Padding5 covers bytes 5 to 7, between
// ApplyContrast at 4 and Contrast at 8; Padding265 takes seven bytes so that the double after it
// starts at 272.
#define QUINTARO_RECORD_PADDING(name, length) std::uint8_t name[length]{};
  // Members are declared in list order, so the list alone decides the offsets: ResultHeight takes
  // 0 to 3, ApplyContrast 4, Padding5 5 to 7, Contrast 8 to 11. An entry inserted in the middle
  // shifts all that follow it.
  QUINTARO_RECORD_MEMBERS(QUINTARO_RECORD_MEMBER, QUINTARO_RECORD_PADDING)
#undef QUINTARO_RECORD_MEMBER
#undef QUINTARO_RECORD_PADDING

  // Equal only when all 1080 bytes are equal, padding included.
  friend bool operator==(const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b) {
    // Stricter than comparing values: a Boolean stored as 1 differs from one stored as 2 though
    // IsTrue accepts both, and 0.0 differs from -0.0. Bytes after a curve's end marker count as
    // well.
    return std::memcmp(&a, &b, sizeof(TLomoProcessorParamsV2)) == 0;
  }
};

// Catches an entry added without giving up bytes elsewhere, and any tail the compiler might add.
// 1080 is a multiple of 8, so the double's alignment asks for none.
static_assert(sizeof(TLomoProcessorParamsV2) == kRecordSizeV2);
// offsetof, used below and throughout the field table, is only sure to work on a standard-layout
// type. A virtual function, or members with mixed access, would break this.
static_assert(std::is_standard_layout_v<TLomoProcessorParamsV2>);
// Copying raw bytes into the record is only defined for such a type. A member such as std::string,
// or a hand-written copy constructor, would fail here.
static_assert(std::is_trivially_copyable_v<TLomoProcessorParamsV2>);
// FieldTypeSize in params_fields.h returns the same 28 and 64 as literals, so these sizes and that
// function have to agree.
static_assert(sizeof(TLayerParams) == 28 && sizeof(T8PointsArray) == 64);
// The file layout, pinned where it is easiest to break: member order, types and padding.
static_assert(offsetof(TLomoProcessorParamsV2, ApplyContrast) == 4 &&
              offsetof(TLomoProcessorParamsV2, Contrast) == 8 &&
              offsetof(TLomoProcessorParamsV2, RGBIntensityParams) == 128 &&
              offsetof(TLomoProcessorParamsV2, QuatroOneShift) == 272 &&
              offsetof(TLomoProcessorParamsV2, ApplyFilm) == 280 &&
              offsetof(TLomoProcessorParamsV2, PopupColors) == 284 &&
              offsetof(TLomoProcessorParamsV2, LayerParams) == 400 &&
              offsetof(TLomoProcessorParamsV2, SaturationBrush) == 484 &&
              offsetof(TLomoProcessorParamsV2, TonalCurvePoints) == 488 &&
              offsetof(TLomoProcessorParamsV2, Param20) == 1000 &&
              offsetof(TLomoProcessorParamsV2, Param1) == 1076);

// The raw bytes of a record, as a file holds them.
inline std::span<const std::uint8_t, kRecordSizeV2> RecordBytes(const TLomoProcessorParamsV2& r) {
  // A view of the record itself, not a copy, so it must not outlive the record. A temporary also
  // binds to this overload, and the span is then left dangling once the full expression ends.
  return std::span<const std::uint8_t, kRecordSizeV2>(
      reinterpret_cast<const std::uint8_t*>(&r), kRecordSizeV2);
}
// Chosen for a record that is not const. Writing through this span changes the record directly,
// with no range check.
inline std::span<std::uint8_t, kRecordSizeV2> RecordBytes(TLomoProcessorParamsV2& r) {
  return std::span<std::uint8_t, kRecordSizeV2>(reinterpret_cast<std::uint8_t*>(&r),
                                               kRecordSizeV2);
}

// A record from exactly 1080 raw bytes.
inline TLomoProcessorParamsV2 RecordFromBytes(std::span<const std::uint8_t, kRecordSizeV2> bytes) {
  // The record starts out zeroed by its member initialisers, and the copy then replaces all of it,
  // padding included.
  TLomoProcessorParamsV2 r;
  // Copying, rather than casting the pointer, means the source needs no particular alignment. The
  // fixed extent is a precondition: a caller with a span of run-time length has to check that it
  // is 1080 before converting it.
  std::memcpy(&r, bytes.data(), kRecordSizeV2);
  // Values come back as stored, so numbers may lie outside the ranges in the field table and
  // padding may be non-zero, which makes the record unequal to one that matches in every field.
  return r;
}

// Every effect off and every curve straight: the record before the user changes anything.
inline TLomoProcessorParamsV2 NeutralParams() {
  // The braces zero the whole record, which turns every switch off and sets every amount to 0.
  TLomoProcessorParamsV2 r{};
  // Zeroed curves would not do: each would hold eight points at (0, 0) and no end marker. The loop
  // goes through pointers so that it assigns to the record's own arrays; a list of the arrays
  // themselves would hold copies. A curve added to the record has to be added here too.
  for (T8PointsArray* c : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints,
                           &r.BlueCurvePoints, &r.SaturationCurvePoints, &r.HueShiftCurvePoints,
                           &r.SaturationForHuePoints, &r.BrightnessForHuePoints})
    *c = IdentityCurve();
  // Not the same as the field table's reset values, several of which are not zero:
  // CrossProcessStrength 1, DeepSkyHue 190, LuminanceNoiseTreshold 255 and LensFlarePosition 4 are
  // all 0 here. A record given those values does not compare equal to this one.
  return r;
}

}  // namespace quintaro
