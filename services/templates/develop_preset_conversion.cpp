#include "services/templates/develop_preset_conversion.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/params_fields.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

enum class Rule : std::uint8_t {
  Scaled,         // round(v × numerator / denominator); a missing key reads as 0
  WhenPresent,    // the same, only when the preset holds the key
  Grayscale,      // DesaturationType := dtAverage when the text value is "true"
  ContrastCurve,  // round(v), + 15 for a "Strong Contrast" tone curve, + 5 for "Medium Contrast"
  Kelvin,         // when round(v) > 0: KelvinToTemperature(round(v))
  Vignette,       // VignetteAmount with PostCropVignetteAmount (see ApplyVignetteRow)
};

struct PresetRow {
  std::string_view key;
  std::string_view field;
  Rule rule;
  double numerator = 1.0;
  double denominator = 1.0;
};

// In this order: a later row that sets the same field wins. A preset's FillLight and the
// positive part of its Clarity would aim at Shadows and Sharpness, which the Shadows and
// Sharpness rows set after them in any case, so they have no rows.
constexpr std::array kPresetRows{
    PresetRow{"ConvertToGrayscale", "DesaturationType", Rule::Grayscale},
    PresetRow{"Brightness", "Brightness", Rule::Scaled, 127, 150},
    PresetRow{"Clarity", "Glow", Rule::Scaled, -128, 100},  // Glow's range 0..192 keeps max(0, ...)
    PresetRow{"Contrast", "Contrast", Rule::ContrastCurve},
    PresetRow{"Exposure", "TopCrop", Rule::Scaled, 255, 4},
    PresetRow{"GrainAmount", "Noise", Rule::Scaled, 255, 100},
    PresetRow{"HighlightRecovery", "Lights", Rule::Scaled, -64, 150},
    PresetRow{"IncrementalTemperature", "Temperature", Rule::Scaled, 180, 100},
    PresetRow{"Temperature", "Temperature", Rule::Kelvin},
    PresetRow{"IncrementalTint", "Tint", Rule::Scaled, 180, 100},
    PresetRow{"Tint", "Tint", Rule::WhenPresent},
    PresetRow{"VignetteAmount", "VignetteStregth", Rule::Vignette},
    PresetRow{"Saturation", "Saturation", Rule::Scaled},
    PresetRow{"Shadows", "Shadows", Rule::Scaled, 64, 100},
    PresetRow{"Sharpness", "Sharpness", Rule::Scaled, 16, 150},
    PresetRow{"SplitToningHighlightHue", "LightsHue", Rule::Scaled},
    PresetRow{"SplitToningHighlightSaturation", "LightsSaturation", Rule::Scaled, 1, 2},
    PresetRow{"SplitToningShadowHue", "ShadowsHue", Rule::Scaled},
    PresetRow{"SplitToningShadowSaturation", "ShadowsSaturation", Rule::Scaled, 1.5, 1},  // at most 100: its range
    PresetRow{"Vibrance", "Vibrance", Rule::Scaled},
};

// TopCrop, an exposure amount no effect reads, has no range of the engine's: it holds what
// the preset's own exposure range of ±5 stops gives.
constexpr int kTopCropLimit = 319;
// Intermediate sums stay far inside int.
constexpr int kWide = 1 << 20;

struct FieldRange {
  int lo;
  int hi;
};

FieldRange RangeOf(std::string_view field) {
  const RecordField* entry = FindRecordField(field);
  if (entry && entry->checked) return {entry->min, entry->max};
  return {-kTopCropLimit, kTopCropLimit};
}

void SetInteger(TLomoProcessorParamsV2& record, std::string_view field, int value) {
  const FieldRange range = RangeOf(field);
  const std::int32_t held = std::clamp(value, range.lo, range.hi);
  std::memcpy(RecordBytes(record).data() + LocateRecordField(field)->offset, &held, sizeof held);
}

void SetRounded(TLomoProcessorParamsV2& record, std::string_view field, double value) {
  const FieldRange range = RangeOf(field);
  SetInteger(record, field, RoundToIntClamped(value, range.lo, range.hi));
}

int RoundedWide(double value) { return RoundToIntClamped(value, -kWide, kWide); }

void ApplyVignetteRow(const TDevelopPresetText& preset, TLomoProcessorParamsV2& record) {
  const double amount = preset.ReadNumber("VignetteAmount").value_or(0.0);
  const double postCrop = preset.ReadNumber("PostCropVignetteAmount").value_or(0.0);
  int a = std::max(0, RoundedWide(-amount * 64 / 100));
  const int p = RoundedWide(postCrop * 64 / 100);
  if (p != 0) a += std::max(0, -p);
  if (a > 0) SetInteger(record, "CrossProcessStrength", 2);
  SetInteger(record, "VignetteStregth", std::min(255, a + 191));
}

void ApplyRow(const PresetRow& row, const TDevelopPresetText& preset, TLomoProcessorParamsV2& record) {
  switch (row.rule) {
    case Rule::Scaled:
      SetRounded(record, row.field, preset.ReadNumber(row.key).value_or(0.0) * row.numerator / row.denominator);
      break;
    case Rule::WhenPresent:
      if (const std::optional<double> v = preset.ReadNumber(row.key))
        SetRounded(record, row.field, *v * row.numerator / row.denominator);
      break;
    case Rule::Grayscale:
      if (preset.ReadText(row.key) == "true") record.DesaturationType = dtAverage;
      break;
    case Rule::ContrastCurve: {
      const std::string curve = preset.ReadText("ToneCurveName");
      const int bonus = curve == "Strong Contrast" ? 15 : curve == "Medium Contrast" ? 5 : 0;
      SetInteger(record, row.field, RoundedWide(preset.ReadNumber(row.key).value_or(0.0)) + bonus);
      break;
    }
    case Rule::Kelvin: {
      const double kelvin = RoundHalfEven(preset.ReadNumber(row.key).value_or(0.0));
      if (kelvin > 0) SetInteger(record, row.field, KelvinToTemperature(kelvin));
      break;
    }
    case Rule::Vignette:
      ApplyVignetteRow(preset, record);
      break;
  }
}

}  // namespace

TLomoProcessorParamsV2 ClearParams() {
  TLomoProcessorParamsV2 r{};
  for (TFlashParams* flash : {&r.VioletFlashParms, &r.RedFlashParms, &r.OrangeFlashParms, &r.YellowFlashParms,
                              &r.GreenFlashParms, &r.BlueFlashParms})
    flash->position = 1;
  r.CrossProcessStrength = 1;
  r.LayerParams.LayerSaturation = 100;
  // A curve of eight (0, 0) points would flatten the picture: the curves the engine reads
  // start straight. The four it does not read stay as they are.
  for (T8PointsArray* curve : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints, &r.BlueCurvePoints})
    *curve = IdentityCurve();
  return r;
}

int KelvinToTemperature(double kelvin) {
  const double shift = std::sqrt(std::fabs(kelvin - 5500) * 0.5);
  return RoundToIntClamped(kelvin < 5500 ? -shift : shift, INT_MIN, INT_MAX);
}

TLomoProcessorParamsV2 ConvertDevelopPreset(const TDevelopPresetText& preset) {
  TLomoProcessorParamsV2 record = ClearParams();
  for (const PresetRow& row : kPresetRows) ApplyRow(row, preset, record);
  return record;
}

}  // namespace quintaro
