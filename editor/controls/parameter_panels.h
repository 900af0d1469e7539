#pragma once
// The parameter panels without their widgets: the panel state, the edit-box texts and the
// handlers every control shares. The widgets forward what the user does to the handlers
// here and show the controls the observer names; the window lends the preview loop's
// triggers. Every change of a slider, by the user or by pouring a record, writes its edit
// box and runs SliderChanged (which ends a brush mode and, unless the controls are being
// filled, refreshes the preview), as one slider change handler does for all of them.
//
// Touched on the UI thread only.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "editor/session/editor_state.h"
#include "editor/controls/panel_record.h"
#include "editor/controls/panel_state.h"

namespace quintaro {

// What the panels call on the preview loop and the window; steps left empty do nothing.
struct TPanelTriggers {
  // A parameter slider changed; its edit box is already written (gbr_Change).
  std::function<void()> SliderChanged;
  // A slider released, a switch, check box, radio button or the blend list clicked
  // (gbr_DetailedChange: ends the edit, then refreshes whatever NoEffectsWhileChanging says).
  std::function<void()> DetailedChange;
  // A slider change that is finished as it happens (a typed value, a wheel step, the end of
  // a key adjust): the refresh that NoEffectsWhileChanging held back.
  std::function<void()> SliderChangeFinished;
  // After a slider was reset by a double click.
  std::function<void()> SliderResetByDoubleClick;
  std::function<void(std::chrono::milliseconds)> ScheduleEffectsRefresh;
  std::function<void()> ScheduleEffectsRefreshSoon;
  std::function<void()> EndBrushMode;
  // actFinnishEditing: the focus leaves the edit boxes.
  std::function<void()> FinishEditing;
  // The shortcuts that typing suspends, on or off.
  std::function<void(bool enabled)> EnableTypingShortcuts;
  // The curves editor shows its point lists again.
  std::function<void()> RefreshCurvesEditor;
};

enum TControlKind {
  ckSwitch,            // index: the group
  ckSlider,            // index: kSliders
  ckEditBox,           // index: the slider
  ckCheck,             // index: kChecks
  ckPopupShape,        // index: kPopupShapes
  ckFlashPosition,     // index: kFlashes
  ckScratchType,       // index 0
  ckDesaturationType,  // index 0
  ckLayerBlend,        // index 0
  ckLayerBaseImage,    // index 0
  ckCurves,            // index: the curve
};
// Told which control now shows something else.
using TPanelsObserver = std::function<void(TControlKind kind, int index)>;

inline constexpr std::chrono::milliseconds kPanelRefreshInterval{20};

class TParameterPanels {
 public:
  // `editor` lends the flag bControlPanelBeingUpdated, set while records are poured in.
  TParameterPanels(TEditorState& editor, TPanelTriggers triggers);

  void SetObserver(TPanelsObserver observer) { observer_ = std::move(observer); }
  const TPanelState& State() const { return state_; }

  // --- the record ---
  TLomoProcessorParamsV2 ControlsToParams() const { return quintaro::ControlsToParams(state_); }
  // Pours a record into the controls (with bControlPanelBeingUpdated set, cleared on every
  // path); a desaturation style outside the table shows "None" and is logged.
  void ParamsToControls(const TLomoProcessorParamsV2& record);
  // Every group's reset in turn, with bControlPanelBeingUpdated set.
  void ResetAllPanels();
  // A group's reset action; a 20 ms refresh follows (the curves: soon).
  void ExecuteGroupReset(TPanelGroup group);

  // --- the curves editor's point lists (all, red, green, blue); it refreshes the preview ---
  void SetCurvePoints(int curve, const TCurvePoints& points);

  // --- sliders ---
  int SliderValue(int slider) const { return state_.Sliders[static_cast<std::size_t>(slider)]; }
  // The slider's OnChange: dragged, stepped or set by code (clamped; the same value is no change).
  void SliderMoved(int slider, int value);
  // Its OnChanged: the mouse let it go.
  void SliderReleased(int slider);
  // A change that is finished at once (a wheel step, the end of a key adjust).
  void SetSliderValueFinished(int slider, int value);
  // The end of a key or mouse adjust that moved sliders through SliderMoved.
  void SliderChangeFinished();
  void SliderDoubleClicked(int slider);
  // The crop panel's rotation slider; only the record reads it here.
  void SetRotationAngle(int value);
  void SetCropProportions(TCropProportions proportions) { state_.CropProportions = proportions; }

  // --- edit boxes ---
  const std::string& EditText(int slider) const { return edit_texts_[static_cast<std::size_t>(slider)]; }
  // The user changed a box's text.
  void EditTextChanged(int slider, const std::string& text);
  // A parameter box or one of the geometry boxes took the focus.
  void EditBoxEntered();
  // It lost the focus: a parameter box's text becomes an integer (0 when it was none);
  // none for a geometry box, which keeps its text.
  void EditBoxLeft(std::optional<int> slider);
  bool EditFieldFocused() const { return edit_field_focused_; }
  bool EditUpdateInProgress() const { return edit_update_in_progress_; }
  bool SlidersUpdateInProgress() const { return sliders_update_in_progress_; }

  // --- switches, check boxes, the layer's radio buttons and blend list, popup shapes ---
  void SwitchClicked(TPanelGroup group, bool on);
  void CheckClicked(int check, bool on);
  // The label of a check box toggles it.
  void CheckLabelClicked(int check);
  void LayerBaseImageChosen(TLayerBaseImageSource source);
  void LayerBlendItemChosen(int item);
  void PopupShapePressed(int shape);

  // --- pickers ---
  void PriorFlashPosition(int flash);
  void NextFlashPosition(int flash);
  void PriorScratchType();
  void NextScratchType();
  void ResetScratchType();
  // A dirt menu entry or a random pick.
  void ChooseScratchType(int index);
  void PriorDesaturationType();
  void NextDesaturationType();
  void ResetDesaturationType();

 private:
  // Takes `next` as the state: tells the observer what changed and runs each changed
  // slider's change handler.
  void Commit(const TPanelState& next);
  // The slider change handler; false when the value stays.
  bool ChangeSlider(int slider, int value);
  void SetEditText(int slider, const std::string& text);
  void Notify(TControlKind kind, int index = 0) const;
  void Call(const std::function<void()>& step) const;
  void Schedule(std::chrono::milliseconds interval) const;
  void ChangeFlashPosition(int flash, int position);
  void ChangeScratchType(int index);
  void ChangeDesaturationType(int index);

  TEditorState& editor_;
  TPanelTriggers triggers_;
  TPanelsObserver observer_;
  TPanelState state_;
  std::array<std::string, kParameterSliderCount> edit_texts_;
  bool edit_update_in_progress_ = false;
  bool sliders_update_in_progress_ = false;
  bool edit_field_focused_ = false;
};

}  // namespace quintaro
