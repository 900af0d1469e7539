/*
 * Holds the panel state and edit-box texts and turns each user action into a state change, a
 * notice to the observer and a call on the preview's triggers. Slider values change through
 * ChangeSlider, which clamps them, updates the edit box and runs SliderChanged. Poured records and
 * resets prepare a complete next state and hand it to Commit, which reports the differences and
 * sends the sliders through ChangeSlider too. Two in-progress flags keep a slider and its edit box
 * from driving each other in a circle.
 */
#include "editor/controls/parameter_panels.h"

#include <algorithm>

#include "editor/controls/effect_pickers.h"
#include "editor/controls/layer_blend_modes.h"
#include "editor/controls/slider_percent.h"
#include "platform/log.h"

namespace quintaro {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Sets a flag for a scope and clears it on every way out.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Writes false rather than the earlier value, so scopes on one flag must not nest: the inner one
  // would clear it for the outer.
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

// The order of ResetAllPanels: the curves last.
constexpr std::array<TPanelGroup, kPanelGroupCount> kResetOrder{pgBasics, pgColors, pgLomoEffects, pgNoise,
                                                                pgMasks,  pgLayer,  pgLensAndFrame, pgCurves};

}  // namespace

TParameterPanels::TParameterPanels(TEditorState& editor, TPanelTriggers triggers)
    : editor_(editor), triggers_(std::move(triggers)) {
  // Matches the sliders, which start at 0; ChangeSlider writes a box only when its slider's value
  // changes.
  edit_texts_.fill("0");
}

void TParameterPanels::Notify(TControlKind kind, int index) const {
  if (observer_) observer_(kind, index);
}

void TParameterPanels::Call(const std::function<void()>& step) const {
  // Calling an empty std::function throws std::bad_function_call, so steps that were not supplied
  // are skipped.
  if (step) step();
}

void TParameterPanels::Schedule(std::chrono::milliseconds interval) const {
  if (triggers_.ScheduleEffectsRefresh) triggers_.ScheduleEffectsRefresh(interval);
}

// --- the record -------------------------------------------------------------------------------

void TParameterPanels::ParamsToControls(const TLomoProcessorParamsV2& record) {
  // Has to be set before Commit, because SliderChanged runs inside it for each changed parameter
  // slider.
  TFlagScope updating(editor_.bControlPanelBeingUpdated);
  // Starts from the current state so that what pouring leaves alone, such as switches and
  // rotation, is carried over.
  TPanelState next = state_;
  const TPouringNotes notes = quintaro::ParamsToControls(record, next);
  if (notes.unknownDesaturationType)
    LogLine("Unknown desaturation type " + std::to_string(*notes.unknownDesaturationType) + " shown as None");
  Commit(next);
  Call(triggers_.RefreshCurvesEditor);
}

void TParameterPanels::ResetAllPanels() {
  TFlagScope updating(editor_.bControlPanelBeingUpdated);
  // Each group commits and asks for its refresh separately, all under the one flag set above.
  for (TPanelGroup group : kResetOrder) ExecuteGroupReset(group);
}

void TParameterPanels::ExecuteGroupReset(TPanelGroup group) {
  // Called directly, this leaves bControlPanelBeingUpdated as it is; only ResetAllPanels sets it
  // around the resets.
  TPanelState next = state_;
  ResetGroup(group, next);
  Commit(next);
  if (group == pgCurves) {
    Call(triggers_.RefreshCurvesEditor);
    Call(triggers_.ScheduleEffectsRefreshSoon);
  } else {
    Schedule(kPanelRefreshInterval);
  }
}

void TParameterPanels::Commit(const TPanelState& next) {
  const TPanelState before = state_;
  // Everything but the sliders first, so that each slider's refresh sees the new choices.
  TPanelState taken = next;
  // The old slider values stay in place for now, since ChangeSlider compares against state_. For a
  // slider going from 40 to 0, taking the 0 here would make the later call see no change, and
  // neither its box nor SliderChanged would follow.
  taken.Sliders = before.Sliders;
  state_ = taken;
  for (int g = 0; g < kPanelGroupCount; ++g)
    if (before.Switches[At(g)] != next.Switches[At(g)]) Notify(ckSwitch, g);
  for (int c = 0; c < kCheckCount; ++c)
    if (before.Checks[At(c)] != next.Checks[At(c)]) Notify(ckCheck, c);
  // Compared shape by shape, so only the shapes whose bit flipped are reported.
  for (int s = 0; s < kPopupShapeCount; ++s)
    if (HasPopColor(before.PopupColors, kPopupShapes[At(s)].colour) !=
        HasPopColor(next.PopupColors, kPopupShapes[At(s)].colour))
      Notify(ckPopupShape, s);
  for (int f = 0; f < kFlashCount; ++f)
    if (before.FlashPositions[At(f)] != next.FlashPositions[At(f)]) Notify(ckFlashPosition, f);
  if (before.ScratchTypeIndex != next.ScratchTypeIndex) Notify(ckScratchType);
  if (before.DesaturationTypeIndex != next.DesaturationTypeIndex) Notify(ckDesaturationType);
  if (before.LayerBlendItem != next.LayerBlendItem) Notify(ckLayerBlend);
  if (before.LayerBaseImage != next.LayerBaseImage) Notify(ckLayerBaseImage);
  for (int c = 0; c < kCurveCount; ++c)
    if (before.Curves[At(c)] != next.Curves[At(c)]) Notify(ckCurves, c);
  for (int i = 0; i < kSliderCount; ++i) ChangeSlider(i, next.Sliders[At(i)]);
}

// --- sliders ----------------------------------------------------------------------------------

bool TParameterPanels::ChangeSlider(int slider, int value) {
  const TSliderRow& row = kSliders[At(slider)];
  // Clamping comes before the comparison: pushing a slider further when it already stands at its
  // maximum counts as no change.
  value = std::clamp(value, row.min, row.max);
  if (value == state_.Sliders[At(slider)]) return false;
  state_.Sliders[At(slider)] = value;
  Notify(ckSlider, slider);
  // Returning here also keeps the rotation slider away from edit_texts_, which has entries for
  // parameter sliders only.
  if (!IsParameterSlider(slider)) return true;  // the rotation has its own preview
  {
    // While this is set, an EditTextChanged caused by the notice stores the text and stops, so the
    // rounded percentage is not converted back into a slider value.
    TFlagScope writingEdit(edit_update_in_progress_);
    // When typing moves the slider, the box is left to EditTextChanged, which rewrites it
    // afterwards.
    if (!sliders_update_in_progress_) SetEditText(slider, std::to_string(SliderPercent(slider, value)));
  }
  Call(triggers_.SliderChanged);
  return true;
}

void TParameterPanels::SliderMoved(int slider, int value) { ChangeSlider(slider, value); }

void TParameterPanels::SliderReleased(int) { Call(triggers_.DetailedChange); }

void TParameterPanels::SetSliderValueFinished(int slider, int value) {
  // SliderChanged has already run inside ChangeSlider by now; an unchanged value triggers neither
  // step.
  if (ChangeSlider(slider, value)) Call(triggers_.SliderChangeFinished);
}

void TParameterPanels::SliderChangeFinished() { Call(triggers_.SliderChangeFinished); }

void TParameterPanels::SliderDoubleClicked(int slider) {
  Call(triggers_.EndBrushMode);
  ChangeSlider(slider, 0);
  // A refresh even when the slider already stood at 0.
  Call(triggers_.SliderResetByDoubleClick);
}

void TParameterPanels::SetRotationAngle(int value) { ChangeSlider(kRotationSlider, value); }

// --- edit boxes -------------------------------------------------------------------------------

void TParameterPanels::SetEditText(int slider, const std::string& text) {
  // An equal text sends no notice, which also ends any echo from a widget that reports its new
  // text back.
  if (edit_texts_[At(slider)] == text) return;
  edit_texts_[At(slider)] = text;
  Notify(ckEditBox, slider);
}

void TParameterPanels::EditTextChanged(int slider, const std::string& text) {
  if (!IsParameterSlider(slider)) return;
  // Stored even during a programmatic update, so EditText stays in step with what the box shows.
  edit_texts_[At(slider)] = text;
  if (edit_update_in_progress_) return;
  bool changed = false;
  {
    TFlagScope writingSlider(sliders_update_in_progress_);
    const std::optional<int> value = PercentToSlider(slider, text);
    // The early return still clears the flag through the scope, and the box keeps the text as
    // typed.
    if (!value) return;  // not an integer yet ("-"): the slider keeps its value
    changed = ChangeSlider(slider, *value);
    // The box shows what the slider now stands for.
    SetEditText(slider, std::to_string(SliderPercent(slider, SliderValue(slider))));
  }
  // Called after the scope has closed, so the trigger finds SlidersUpdateInProgress false again.
  if (changed) Call(triggers_.SliderChangeFinished);
}

void TParameterPanels::EditBoxEntered() {
  edit_field_focused_ = true;
  if (triggers_.EnableTypingShortcuts) triggers_.EnableTypingShortcuts(false);
}

void TParameterPanels::EditBoxLeft(std::optional<int> slider) {
  if (triggers_.EnableTypingShortcuts) triggers_.EnableTypingShortcuts(true);
  if (slider && IsParameterSlider(*slider)) {
    const std::string normalised = NormalisedEditText(EditText(*slider));
    if (normalised != EditText(*slider)) {
      EditTextChanged(*slider, normalised);
      // EditTextChanged stores the text directly and may send no notice. When "-" becomes "0" and
      // the slider gives 0 too, SetEditText finds the texts equal, so the box would go on showing
      // "-" without this.
      Notify(ckEditBox, *slider);
    }
  }
  // Cleared last, so EditFieldFocused still returns true for handlers that run while the text is
  // being settled.
  edit_field_focused_ = false;
}

// --- switches, check boxes, radio buttons, the blend list, shapes ------------------------------

void TParameterPanels::SwitchClicked(TPanelGroup group, bool on) {
  if (state_.Switches[At(group)] != on) {
    state_.Switches[At(group)] = on;
    Notify(ckSwitch, group);
  }
  // Runs even if the switch already had this value; only the notice depends on a change.
  Call(triggers_.DetailedChange);
}

void TParameterPanels::CheckClicked(int check, bool on) {
  if (state_.Checks[At(check)] != on) {
    state_.Checks[At(check)] = on;
    Notify(ckCheck, check);
  }
  Call(triggers_.DetailedChange);
}

void TParameterPanels::CheckLabelClicked(int check) { CheckClicked(check, !state_.Checks[At(check)]); }

void TParameterPanels::LayerBaseImageChosen(TLayerBaseImageSource source) {
  if (state_.LayerBaseImage != source) {
    state_.LayerBaseImage = source;
    Notify(ckLayerBaseImage);
  }
  Call(triggers_.DetailedChange);
}

void TParameterPanels::LayerBlendItemChosen(int item) {
  // Choosing the current item again does nothing at all, unlike a click on a switch or check box,
  // which always calls DetailedChange.
  if (item < 0 || item >= static_cast<int>(kLayerBlendItems.size()) || item == state_.LayerBlendItem) return;
  state_.LayerBlendItem = item;
  Notify(ckLayerBlend);
  Call(triggers_.DetailedChange);
}

void TParameterPanels::PopupShapePressed(int shape) {
  // Takes the focus from the edit boxes first, so that a half-typed value can be settled before
  // the shapes change.
  Call(triggers_.FinishEditing);
  // The colour serves as a bit number: colour 2 gives mask 4, which turns 5 into 1 and a second
  // press turns 1 back into 5.
  state_.PopupColors ^= static_cast<std::uint8_t>(1u << kPopupShapes[At(shape)].colour);
  Notify(ckPopupShape, shape);
  Schedule(kPanelRefreshInterval);
}

// --- pickers ----------------------------------------------------------------------------------

void TParameterPanels::ChangeFlashPosition(int flash, int position) {
  if (state_.FlashPositions[At(flash)] == position) return;
  // Stored without a range check; the callers pass results of the free stepping functions.
  state_.FlashPositions[At(flash)] = position;
  Notify(ckFlashPosition, flash);
}

void TParameterPanels::PriorFlashPosition(int flash) {
  Call(triggers_.FinishEditing);
  // The quintaro:: prefix is needed, because the member of the same name hides the free function.
  ChangeFlashPosition(flash, quintaro::PriorFlashPosition(state_.FlashPositions[At(flash)]));
  if (flash == kVioletFlash)
    Call(triggers_.ScheduleEffectsRefreshSoon);
  else
    Schedule(kPanelRefreshInterval);
}

void TParameterPanels::NextFlashPosition(int flash) {
  Call(triggers_.FinishEditing);
  ChangeFlashPosition(flash, quintaro::NextFlashPosition(state_.FlashPositions[At(flash)]));
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::ChangeScratchType(int index) {
  // Guards direct picks as well as steps: with a last type of 50, an index of 60 selects 50.
  index = std::clamp(index, 0, kLastScratchType);
  if (state_.ScratchTypeIndex == index) return;
  state_.ScratchTypeIndex = index;
  Notify(ckScratchType);
}

void TParameterPanels::PriorScratchType() {
  Call(triggers_.FinishEditing);
  ChangeScratchType(quintaro::PriorScratchType(state_.ScratchTypeIndex));
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::NextScratchType() {
  Call(triggers_.FinishEditing);
  ChangeScratchType(quintaro::NextScratchType(state_.ScratchTypeIndex));
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::ResetScratchType() {
  Call(triggers_.FinishEditing);
  ChangeScratchType(0);
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::ChooseScratchType(int index) {
  // Unlike the stepping handlers, a direct pick does not call FinishEditing.
  ChangeScratchType(index);
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::ChangeDesaturationType(int index) {
  // Placed in the shared helper, so stepping and resetting the type both end an edit first. The
  // index is stored unclamped and must be a valid row of kDesaturationTypes.
  Call(triggers_.FinishEditing);
  if (state_.DesaturationTypeIndex != index) {
    state_.DesaturationTypeIndex = index;
    Notify(ckDesaturationType);
  }
  Schedule(kPanelRefreshInterval);
}

void TParameterPanels::PriorDesaturationType() {
  ChangeDesaturationType(quintaro::PriorDesaturationType(state_.DesaturationTypeIndex));
}

void TParameterPanels::NextDesaturationType() {
  ChangeDesaturationType(quintaro::NextDesaturationType(state_.DesaturationTypeIndex));
}

void TParameterPanels::ResetDesaturationType() { ChangeDesaturationType(0); }

}  // namespace quintaro
