#include "services/templates/non_default_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>

#include "engine/params_fields.h"

namespace quintaro {
namespace {

unsigned char* Bytes(TLomoProcessorParamsV2& r) { return reinterpret_cast<unsigned char*>(&r); }

// The reset record of the panels, as far as the add rule cares: flash positions 1, the
// popup tolerance 30, the layer's "None" code.
TLomoProcessorParamsV2 ResetRecord() {
  TLomoProcessorParamsV2 r{};
  r.PopupColorsTolerance = 30;
  for (TFlashParams* f : {&r.VioletFlashParms, &r.RedFlashParms, &r.OrangeFlashParms, &r.YellowFlashParms,
                          &r.GreenFlashParms, &r.BlueFlashParms})
    f->position = 1;
  r.LayerParams.LayerBlendMode = 7;
  return r;
}

// Fills a field's bytes (a group's members) with `value`.
void Fill(TLomoProcessorParamsV2& r, const RecordField& f, unsigned char value) {
  if (f.members.empty()) {
    std::memset(Bytes(r) + f.offset, value, static_cast<std::size_t>(f.Size()));
    return;
  }
  for (const RecordField& m : f.members) std::memset(Bytes(r) + f.offset + m.offset, value, static_cast<std::size_t>(m.Size()));
}

// A field's value (a group's members; its padding does not count).
bool SameField(TLomoProcessorParamsV2& a, TLomoProcessorParamsV2& b, const RecordField& f) {
  const auto same = [&](int offset, int size) {
    return std::memcmp(Bytes(a) + offset, Bytes(b) + offset, static_cast<std::size_t>(size)) == 0;
  };
  if (f.members.empty()) return same(f.offset, f.Size());
  return std::all_of(f.members.begin(), f.members.end(),
                     [&](const RecordField& m) { return same(f.offset + m.offset, m.Size()); });
}

// Written out here rather than read from the add list: the fields adding never takes are
// the fill light switch, the popup tolerance, the aberration switch, the brush strengths,
// the eight curves and the spare integers; every other field is taken.
bool Listed(std::string_view name) {
  constexpr std::array<std::string_view, 8> kNeverTaken{
      "ApplyFillLight", "PopupColorsTolerance", "ApplyChromaticAberrationRemoval", "LightenBrush",
      "DarkenBrush",    "SoftenBrush",          "SharpenBrush",                    "SaturationBrush"};
  const bool curve = name.ends_with("CurvePoints") || name.ends_with("ForHuePoints");
  const bool spare = name.starts_with("Param") && name.size() <= 7;
  return !curve && !spare && std::find(kNeverTaken.begin(), kNeverTaken.end(), name) == kNeverTaken.end();
}

TEST(AddNonDefaultSettings, EveryListedFieldIsTakenAndEveryOtherStays) {
  const TLomoProcessorParamsV2 reset = ResetRecord();
  TLomoProcessorParamsV2 current{};
  std::memset(Bytes(current), 0x11, sizeof current);
  for (const RecordField& f : kRecordFields) {
    SCOPED_TRACE(std::string(f.name));
    TLomoProcessorParamsV2 source = reset;
    Fill(source, f, 0x5A);
    source.ApplyLayer = 1;  // so the layer group counts
    TLomoProcessorParamsV2 result = AddNonDefaultSettings(current, source, reset);
    EXPECT_TRUE(SameField(result, Listed(f.name) ? source : current, f));
    // A source equal to the reset record in this field leaves it alone.
    TLomoProcessorParamsV2 plain = reset;
    plain.ApplyLayer = 1;
    TLomoProcessorParamsV2 kept = AddNonDefaultSettings(current, plain, reset);
    if (f.name != "ApplyLayer") {
      EXPECT_TRUE(SameField(kept, current, f));
    }
  }
}

TEST(AddNonDefaultSettings, AGroupIsTakenWholeWhenOneMemberDiffers) {
  const TLomoProcessorParamsV2 reset = ResetRecord();
  TLomoProcessorParamsV2 current = reset;
  current.RGBIntensityParams = {10, 20, 30};
  current.RedFlashParms = {5, 200};
  TLomoProcessorParamsV2 source = reset;
  source.RGBIntensityParams.Green = -4;
  source.RedFlashParms.alpha = 90;  // position stays 1, the reset's
  const TLomoProcessorParamsV2 result = AddNonDefaultSettings(current, source, reset);
  EXPECT_EQ(result.RGBIntensityParams.Red, 0);
  EXPECT_EQ(result.RGBIntensityParams.Green, -4);
  EXPECT_EQ(result.RedFlashParms.position, 1);
  EXPECT_EQ(result.RedFlashParms.alpha, 90);
}

TEST(AddNonDefaultSettings, AVignetteIsAddedAndTheOtherPicturesLayerStays) {
  const TLomoProcessorParamsV2 reset = ResetRecord();
  TLomoProcessorParamsV2 current = reset;
  current.ApplyLayer = 1;
  current.LayerParams.LayerBlendMode = 3;
  current.LayerParams.LayerTransparency = 120;
  current.ApplySaturation = 1;
  current.Saturation = 40;
  // Saved with the layer off: its blend code is the crop proportion's ordinal.
  TLomoProcessorParamsV2 vignette = reset;
  vignette.ApplyVignette = 1;
  vignette.VignetteStregth = 80;
  vignette.LayerParams.LayerBlendMode = 2;
  const TLomoProcessorParamsV2 result = AddNonDefaultSettings(current, vignette, reset);
  EXPECT_EQ(result.ApplyVignette, 1);
  EXPECT_EQ(result.VignetteStregth, 80);
  EXPECT_EQ(result.ApplyLayer, 1);
  EXPECT_EQ(result.LayerParams.LayerBlendMode, 3);
  EXPECT_EQ(result.LayerParams.LayerTransparency, 120);
  EXPECT_EQ(result.Saturation, 40);
}

TEST(AddNonDefaultSettings, ANeverSavedSlotAddsNothingAndNaNCrashesNothing) {
  const TLomoProcessorParamsV2 reset = ResetRecord();
  TLomoProcessorParamsV2 current = reset;
  current.RedFlashParms = {4, 180};
  current.ApplyRedFlash = 1;
  const TLomoProcessorParamsV2 zero{};
  const TLomoProcessorParamsV2 result = AddNonDefaultSettings(current, zero, reset);
  EXPECT_EQ(std::memcmp(&result, &current, sizeof result), 0);

  TLomoProcessorParamsV2 odd = reset;
  odd.QuatroOneShift = std::numeric_limits<double>::quiet_NaN();
  TLomoProcessorParamsV2 nanReset = reset;
  nanReset.QuatroOneShift = std::numeric_limits<double>::quiet_NaN();
  // NaN always counts as different, even against a NaN reset value.
  EXPECT_TRUE(std::isnan(AddNonDefaultSettings(current, odd, nanReset).QuatroOneShift));
}

}  // namespace
}  // namespace quintaro
