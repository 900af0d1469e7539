/*
 * Converts the panel state to the engine's record and back, and resets single groups of the state.
 * Building starts from ZeroParams and lays the table-driven sliders and check boxes of each
 * switched-on group over it, followed by whatever that group needs beyond its rows. Pouring runs
 * through the same field tables, clamps what it reads and reports what it can't show. Both
 * directions use BlendCodeOfItem and RecordCurves, so the layer codes and the order of the curves
 * agree.
 */
#include "editor/controls/panel_record.h"

#include <algorithm>
#include <cstddef>

#include "editor/controls/control_fields.h"
#include "editor/controls/layer_blend_modes.h"

namespace quintaro {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The record curves of the curves editor's lists: all, red, green, blue.
template <typename Record>
auto RecordCurves(Record& r) {
  return std::array{&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints, &r.BlueCurvePoints};
}

// Decides whether a slider's value switches its effect on: -5 does so under frNonZero but not
// under frPositive, and frNone leaves the flag unwritten.
bool FlagHolds(TFlagRule rule, int value) {
  switch (rule) {
    case frNone: return false;
    case frNonZero: return value != 0;
    case frPositive: return value > 0;
  }
  return false;
}

// The blend code list item `item` writes; item 0 writes the crop proportion's ordinal.
int BlendCodeOfItem(int item, TCropProportions crop) {
  if (item == 0) return crop;
  const std::optional<TIERenderOperation> mode = LayerBlendModes(item);
  // An item outside the list gives -1, which matches no stored code when pouring and is raised to
  // 0 when building.
  return mode ? *mode : -1;
}

// The sliders and check boxes of a group, as the tables give them. A Boolean switch shared
// by several sliders (the colour balance) is set when any of them sets it; the reset record
// has every switch off.
void TableControlsToParams(TPanelGroup group, const TPanelState& s, TLomoProcessorParamsV2& r) {
  for (int i = 0; i < kSliderCount; ++i) {
    const TSliderRow& row = kSliders[At(i)];
    if (row.group != group || row.withPopupColors) continue;
    const int value = s.Sliders[At(i)];
    WriteInteger(r, kSliderFields[At(i)].value, value);
    if (FlagHolds(row.rule, value)) WriteByte(r, kSliderFields[At(i)].flag, 1);
  }
  for (int i = 0; i < kCheckCount; ++i) {
    const TCheckRow& row = kChecks[At(i)];
    if (row.group != group) continue;
    // A ticked box writes its row's onValue, and an unticked one writes 0.
    const int value = s.Checks[At(i)] ? row.onValue : 0;
    if (kCheckFields[At(i)].type == FieldType::Boolean)
      WriteByte(r, kCheckFields[At(i)], static_cast<std::uint8_t>(value));
    else
      WriteInteger(r, kCheckFields[At(i)], value);
  }
}

// What each group writes beyond its table rows.
void GroupExtrasToParams(TPanelGroup group, const TPanelState& s, TLomoProcessorParamsV2& r) {
  switch (group) {
    case pgBasics: {
      // The index is clamped before the table lookup, so a state holding a stray index still reads
      // a valid row.
      const int index = std::clamp(s.DesaturationTypeIndex, 0, kDesaturationCount - 1);
      r.DesaturationType = kDesaturationTypes[At(index)].type;
      r.ApplyDesaturation = r.DesaturationType != dtNone;
      break;
    }
    case pgColors: {
      const int surrounding = s.Sliders[At(*SliderIndex("gbrSurroundingSaturation"))];
      // At the maximum the surroundings keep all their saturation: no popup at all.
      if (surrounding < kSliders[At(*SliderIndex("gbrSurroundingSaturation"))].max) {
        // These fields are written only below the maximum. At the maximum PopupColors stays 0 in
        // the record, so pouring that record back deselects the shapes.
        r.PopupColors = s.PopupColors & kPopColorsMask;
        r.PopupSurroundingSaturation = surrounding;
        r.PopupColorsTolerance = kPopupColorsTolerance;
        r.ApplyColorPopup = r.PopupColors != 0;
      }
      break;
    }
    case pgCurves: {
      const auto curves = RecordCurves(r);
      for (int c = 0; c < kCurveCount; ++c) {
        T8PointsArray& curve = *curves[At(c)];
        // Entries past the copied points must hold X = -1, because pouring skips exactly those.
        // Points beyond the array's size are dropped.
        curve.fill(TPoint{-1, -1});
        const TCurvePoints& points = s.Curves[At(c)];
        std::copy_n(points.begin(), std::min(points.size(), curve.size()), curve.begin());
      }
      break;
    }
    case pgLomoEffects:
      for (int f = 0; f < kFlashCount; ++f) WriteInteger(r, kFlashPositionFields[At(f)], s.FlashPositions[At(f)]);
      r.ScratchesDustDirtIndex = s.ScratchTypeIndex;
      r.ApplyScratchesDustDirt = s.ScratchTypeIndex > 0;
      r.ApplyLensFlare = 0;
      r.LensFlarePosition = 0;
      break;
    case pgNoise: r.ApplyBlurChannel = 0; break;
    case pgLayer: {
      r.ApplyLayer = s.LayerBlendItem != 0;
      // Item 0 writes the crop proportion: histories written with the layer off rely on it.
      r.LayerParams.LayerBlendMode = static_cast<std::uint8_t>(std::max(0, BlendCodeOfItem(s.LayerBlendItem, s.CropProportions)));
      r.LayerParams.LayerBaseImageSource = s.LayerBaseImage;
      r.LayerParams.LayerPosition = lpTop;
      break;
    }
    case pgMasks:
    case pgLensAndFrame: break;
  }
}

void TableParamsToControls(const TLomoProcessorParamsV2& r, TPanelState& s) {
  // Stops before the rotation slider, which is last in the table, so pouring leaves the rotation
  // alone.
  for (int i = 0; i < kParameterSliderCount; ++i) {
    const TSliderRow& row = kSliders[At(i)];
    s.Sliders[At(i)] = std::clamp<int>(ReadInteger(r, kSliderFields[At(i)].value), row.min, row.max);
  }
  for (int i = 0; i < kCheckCount; ++i) {
    const TFieldRef field = kCheckFields[At(i)];
    // Integer fields count as ticked for anything above 0, not just for the row's onValue.
    s.Checks[At(i)] = field.type == FieldType::Boolean ? IsTrue(ReadByte(r, field)) : ReadInteger(r, field) > 0;
  }
}

}  // namespace

TLomoProcessorParamsV2 ZeroParams() {
  TLomoProcessorParamsV2 r{};
  r.PopupColorsTolerance = kPopupColorsTolerance;
  for (TFlashParams* flash : {&r.VioletFlashParms, &r.RedFlashParms, &r.OrangeFlashParms, &r.YellowFlashParms,
                              &r.GreenFlashParms, &r.BlueFlashParms})
    flash->position = kFirstFlashPosition;
  r.LayerParams.LayerBlendMode = ielXOR;  // the ordinal of the custom crop proportion
  // Zeroed curves would not be empty: each entry would be read back as a point at 0,0, since only
  // X = -1 marks an unused one.
  for (T8PointsArray* curve : RecordCurves(r)) *curve = IdentityCurve();
  return r;
}

TLomoProcessorParamsV2 ControlsToParams(const TPanelState& state) {
  TLomoProcessorParamsV2 r = ZeroParams();
  for (int g = 0; g < kPanelGroupCount; ++g) {
    // A skipped group leaves ZeroParams' values in the record, while its controls in the state
    // stay as they are.
    if (!state.Switches[At(g)]) continue;
    const auto group = static_cast<TPanelGroup>(g);
    TableControlsToParams(group, state, r);
    GroupExtrasToParams(group, state, r);
  }
  r.Rotation = state.Sliders[At(kRotationSlider)];
  r.ApplyPolaroid = 0;
  return r;
}

TPouringNotes ParamsToControls(const TLomoProcessorParamsV2& r, TPanelState& s) {
  TPouringNotes notes;
  TableParamsToControls(r, s);

  // An unknown type selects index 0 and is passed to the caller in the notes.
  const std::optional<int> desaturation = DesaturationTypeIndexOf(r.DesaturationType);
  if (!desaturation) notes.unknownDesaturationType = r.DesaturationType;
  s.DesaturationTypeIndex = desaturation.value_or(0);

  s.PopupColors = r.PopupColors & kPopColorsMask;

  s.ScratchTypeIndex = std::clamp<int>(r.ScratchesDustDirtIndex, 0, kLastScratchType);
  for (int f = 0; f < kFlashCount; ++f)
    s.FlashPositions[At(f)] = std::clamp<int>(ReadInteger(r, kFlashPositionFields[At(f)]), 0, kLastFlashPosition);

  // Any other source value matches neither line, so the state keeps its present choice.
  if (r.LayerParams.LayerBaseImageSource == lisStart) s.LayerBaseImage = lisStart;
  if (r.LayerParams.LayerBaseImageSource == lisFinal) s.LayerBaseImage = lisFinal;
  if (!IsTrue(r.ApplyLayer)) {
    s.LayerBlendItem = 0;
  } else {
    // Searches from the last item down, so item 0 is compared last. If the crop proportion's
    // ordinal equals a listed operation's code, the operation is chosen rather than "None".
    // Without a match the loop ends and the item stays unchanged.
    for (int item = static_cast<int>(kLayerBlendItems.size()) - 1; item >= 0; --item)
      if (BlendCodeOfItem(item, s.CropProportions) == r.LayerParams.LayerBlendMode) {
        s.LayerBlendItem = item;
        break;
      }
  }

  // Every entry is looked at: a point with X = -1 is skipped, not taken as the end.
  const auto curves = RecordCurves(r);
  for (int c = 0; c < kCurveCount; ++c) {
    TCurvePoints& points = s.Curves[At(c)];
    // The old points go first; the used entries then close up in order, even when unused ones lie
    // between them.
    points.clear();
    for (const TPoint& p : *curves[At(c)])
      if (p.X != -1) points.push_back(p);
  }
  return notes;
}

void ResetGroup(TPanelGroup group, TPanelState& s) {
  // The group's sliders get a plain 0 with no look at their ranges; TParameterPanels clamps it
  // when it commits the state. Switches, rotation and crop choice are not touched.
  for (int i = 0; i < kParameterSliderCount; ++i)
    if (kSliders[At(i)].group == group) s.Sliders[At(i)] = 0;
  for (int i = 0; i < kCheckCount; ++i)
    if (kChecks[At(i)].group == group) s.Checks[At(i)] = false;
  switch (group) {
    case pgBasics: s.DesaturationTypeIndex = 0; break;
    case pgColors: s.PopupColors = 0; break;
    case pgCurves: s.Curves.fill(IdentityCurvePoints()); break;
    case pgLomoEffects:
      s.ScratchTypeIndex = 0;
      s.FlashPositions.fill(kFirstFlashPosition);
      break;
    case pgLayer:
      s.LayerBlendItem = 0;
      s.LayerBaseImage = lisStart;
      break;
    case pgNoise:
    case pgMasks:
    case pgLensAndFrame: break;
  }
}

}  // namespace quintaro
