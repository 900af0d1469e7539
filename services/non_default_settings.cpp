/*
 * Merges two settings records: starting from the current one, it takes over each listed field
 * whose value in the source differs from the reset record. The fields are named in a table that
 * the build checks against the record's layout; from there the work goes by byte offset and size,
 * with Differs choosing and Take copying. A field the source left at its reset value keeps what
 * the current record holds.
 */
#include "services/non_default_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/params_fields.h"

namespace quintaro {

namespace {

using namespace std::string_view_literals;

// Only fields named here can be taken over; the others stay as in the current record. A new name
// goes in at its record position, spelled exactly as the record spells it, or the static_assert
// below stops the build.
constexpr std::array kAddedFields{
    "ResultHeight"sv, "ApplyContrast"sv, "Contrast"sv, "ApplySmartContrast"sv, "Rotation"sv, "ApplySaturation"sv,
    "Saturation"sv, "ApplySmartSaturation"sv, "Vibrance"sv, "ApplyVividColors"sv, "SoftenBrushNoise"sv,
    "ApplyTemperature"sv, "Temperature"sv, "ApplyTint"sv, "Tint"sv, "ApplyBrightness"sv, "Brightness"sv,
    "ApplyExposure"sv, "TopCrop"sv, "ApplyLightBalance"sv, "LeftCrop"sv, "ApplySmoothSkin"sv, "BottomCrop"sv,
    "ApplySharpen"sv, "Sharpness"sv, "ApplyUnsharpMask"sv, "RightCrop"sv, "SmartContrast"sv, "ApplyNoise"sv,
    "Noise"sv, "ApplyRGBIntensity"sv, "RGBIntensityParams"sv, "ApplyLightsColor"sv, "LightsHue"sv,
    "LightsSaturation"sv, "ApplyShadowsColor"sv, "ShadowsHue"sv, "ShadowsSaturation"sv, "ApplyBlur"sv, "Blur"sv,
    "ApplyGlow"sv, "Glow"sv, "ApplyVioletFlash"sv, "VioletFlashParms"sv, "ApplyRedFlash"sv, "RedFlashParms"sv,
    "ApplyOrangeFlash"sv, "OrangeFlashParms"sv, "ApplyYellowFlash"sv, "YellowFlashParms"sv, "ApplyGreenFlash"sv,
    "GreenFlashParms"sv, "ApplyBlueFlash"sv, "BlueFlashParms"sv, "ApplyVignette"sv, "CrossProcessStrength"sv,
    "VignetteStregth"sv, "ApplyQuatro"sv, "QuatroOneShift"sv, "ApplyFilm"sv, "ApplySecondLayer"sv, "ApplyGhost"sv,
    "ApplyColorPopup"sv, "PopupColors"sv, "PopupSurroundingSaturation"sv, "ApplyBadPrint"sv, "ApplyLights"sv,
    "Lights"sv, "ApplyShadows"sv, "Shadows"sv, "ApplyDesaturation"sv, "DesaturationType"sv,
    "ApplyRemoveBlueChanel"sv, "ApplyRemoveGreenChanel"sv, "ApplyRemoveRedChanel"sv, "ApplyScratchesDustDirt"sv,
    "ScratchesDustDirtIndex"sv, "ApplyRoseNGreen"sv, "ApplyTekniKolor"sv, "ApplyInfraRed"sv, "ApplyCrossProcess"sv,
    "ApplyPolaroid"sv, "ApplyRedContrast"sv, "RedContrast"sv, "ApplyGreenContrast"sv, "GreenContrast"sv,
    "ApplyBlueContrast"sv, "BlueContrast"sv, "ApplyDeepSky"sv, "DeepSkyHue"sv, "DeepSkySaturation"sv,
    "DeepSkyRange"sv, "DeepSkyLightness"sv, "ApplyChromaNoiseReduction"sv, "ChromaNoiseReduction"sv,
    "ApplyLuminanceNoiseReduction"sv, "LuminanceNoiseReduction"sv, "LuminanceNoiseTreshold"sv,
    "LuminanceNoiseRestore"sv, "ApplyLayer"sv, "LayerParams"sv, "ApplyLensFlare"sv, "LensFlarePosition"sv,
    "ApplyBlurChannel"sv, "SharpenRadius"sv, "SharpenMasking"sv, "BiColorBalance"sv, "ChromaticAberrationRemoval"sv,
    "ApplyFrame"sv, "FrameWidth"sv,
};

// Every name is a field of the record, and they come in record order.
constexpr bool NamesInRecordOrder() {
  // Starts below zero so that a first field at offset 0 passes. The <= also refuses a name listed
  // twice, as its offset would equal the last one.
  int last = -1;
  for (std::string_view name : kAddedFields) {
    const RecordField* field = FindRecordField(name);
    if (!field || field->offset <= last) return false;
    last = field->offset;
  }
  return true;
}
static_assert(NamesInRecordOrder());

// Where each field lies, resolved once.
const std::array<const RecordField*, kAddedFields.size()>& AddedFields() {
  static const auto fields = [] {
    std::array<const RecordField*, kAddedFields.size()> out{};
    std::transform(kAddedFields.begin(), kAddedFields.end(), out.begin(),
                   [](std::string_view name) { return FindRecordField(name); });
    return out;
  }();
  return fields;
}

const std::byte* Bytes(const TLomoProcessorParamsV2& r) { return reinterpret_cast<const std::byte*>(&r); }
std::byte* Bytes(TLomoProcessorParamsV2& r) { return reinterpret_cast<std::byte*>(&r); }

bool SameValue(const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b, int offset, int size) {
  return std::memcmp(Bytes(a) + offset, Bytes(b) + offset, static_cast<std::size_t>(size)) == 0;
}

// A field or group differs: groups member by member (their padding does not count), the
// quatro shift as a number.
bool Differs(const RecordField& field, const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b) {
  if (field.type == FieldType::Double) {
    // Copied out of the record's bytes and compared as numbers: 0.0 and -0.0 count as equal though
    // their bytes differ, while NaN differs even from itself.
    double x = 0, y = 0;
    std::memcpy(&x, Bytes(a) + field.offset, sizeof x);
    std::memcpy(&y, Bytes(b) + field.offset, sizeof y);
    return !(x == y);
  }
  if (field.members.empty()) return !SameValue(a, b, field.offset, field.Size());
  // Member offsets count from the start of the group: a member at 8 in a group at 100 is compared
  // at byte 108. One differing member is enough to have the whole group taken.
  return std::any_of(field.members.begin(), field.members.end(), [&](const RecordField& m) {
    return !SameValue(a, b, field.offset + m.offset, m.Size());
  });
}

void Take(const RecordField& field, const TLomoProcessorParamsV2& source, TLomoProcessorParamsV2& target) {
  if (field.members.empty()) {
    std::memcpy(Bytes(target) + field.offset, Bytes(source) + field.offset, static_cast<std::size_t>(field.Size()));
    return;
  }
  // Copies all members, not just those that differed, and leaves the target's padding between them
  // as it was.
  for (const RecordField& m : field.members)
    std::memcpy(Bytes(target) + field.offset + m.offset, Bytes(source) + field.offset + m.offset,
                static_cast<std::size_t>(m.Size()));
}

bool AllZeroBytes(const TLomoProcessorParamsV2& r) {
  const std::byte* bytes = Bytes(r);
  return std::all_of(bytes, bytes + sizeof r, [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

const std::span<const std::string_view> kAddedFieldNames{kAddedFields};

TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& current, const TLomoProcessorParamsV2& source,
                                             const TLomoProcessorParamsV2& resetRecord) {
  TLomoProcessorParamsV2 result = current;
  // A source of nothing but zero bytes is treated as holding no settings. Without this return its
  // zeros would overwrite the current values wherever the reset value is not zero.
  if (AllZeroBytes(source)) return result;
  for (const RecordField* field : AddedFields()) {
    // Layer parameters count only when the source has its layer switched on; otherwise the current
    // ones stay, even if the source's differ from the reset record.
    if (field->type == FieldType::Layer && !IsTrue(source.ApplyLayer)) continue;
    // With Brightness at reset 0, current 5 and source 12, the result is 12. With source 0 it
    // stays 5, so a source cannot bring a field back to its reset value.
    if (Differs(*field, source, resetRecord)) Take(*field, source, result);
  }
  return result;
}

}  // namespace quintaro
