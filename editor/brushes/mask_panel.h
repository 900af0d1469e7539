#pragma once
// The masks panel without widgets: showing and closing it, the mask commands (clear,
// invert, copy, paste, blur), the one-step mask undo and redo, the ways of looking at a
// mask (white display, overlay, picture without the mask) and the panel's keys.
//
// The brush painting owns the masks and the modes; this model works on its active mask and
// stores it after every change. The owner lends the engines and three timers, and answers the
// calls of TMaskPanelHost. UI thread only.

#include <optional>
#include <string_view>

#include "editor/session/editor_state.h"
#include "editor/brushes/brush_engine.h"
#include "editor/brushes/brush_painting.h"
#include "editor/controls/physical_keys.h"
#include "editor/preview/ui_timer.h"
#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// The window of a second M, Ctrl or Alt press, and the wait after a brush-size step before
// the blurred mask is made again.
inline constexpr std::chrono::milliseconds kMaskKeyRepeatWindow{500};
inline constexpr std::chrono::milliseconds kMaskBlurDelay{500};

// What the masks panel asks of its owner (the brushes controller; a fake in the tests). The
// defaults show nothing and keep nothing.
class TMaskPanelHost {
 public:
  // pnlMask shown or hidden.
  virtual void PanelShown(bool /*shown*/) {}
  // `picture` laid over the shown picture (imgMask), or that view hidden.
  virtual void ShowOverlay(const Bitmap&) {}
  virtual void HideOverlay() {}
  // The mask and blur buttons' pictures follow ShowingMaskOn and MaskBlurModeOn.
  virtual void GlyphsChanged() {}
  // The ranges or the switches changed here: the controls show them again.
  virtual void ControlsChanged() {}
  // A switch flipped by a double press is kept in the settings ("EdgeSensitiveBrush",
  // "LowerBrushFlow").
  virtual void StoreSwitch(std::string_view /*name*/, bool /*on*/) {}

 protected:
  ~TMaskPanelHost() = default;
};

// The clipboard's picture as the active mask: 8-bit grey (alpha ignored), resampled to
// width x height when its size differs. Empty when there is nothing to paste.
Bitmap PastedMask(const Bitmap& clipboard, int width, int height);

// `result` with white laid over it where `mask` is painted (the mask is the white's alpha).
Bitmap MaskOverlayPicture(const Bitmap& result, const Bitmap& mask);

class TMaskPanel {
 public:
  TMaskPanel(TEditorState& state, TBrushPainting& painting, TBrushEngine& screen, TBrushEngine& detail,
             TUiTimer& showDelay, TUiTimer& toggleDelay, TUiTimer& blurDelay, TMaskPanelHost& host);

  bool Visible() const { return visible_; }
  // actShowMasksPanel.
  void ShowPanel();
  // A brush mode was entered: its controls are on the panel, which opens when hidden (a mode
  // reached by its command or key rather than by Shift).
  void ModeEntered();
  // actMasksAreDone: stores the mask files, leaves the mode, hides the panel. When the
  // masks can't be stored the error goes to the caller and the mode stays on.
  void Done();

  // actClearMask, actInvertMAsk, actPasteMask: change the active mask and store it. Nothing
  // without a mode; paste does nothing for an empty picture.
  void ClearMask();
  void InvertMask();
  void PasteMask(const Bitmap& clipboard);
  // actCopyMask: the active mask, when a mode is on.
  std::optional<Bitmap> MaskToCopy();

  // actMaskBlur: flips blur painting; when now on, makes the blurred mask.
  void ToggleMaskBlur();
  void BlurMask();
  void EndMaskBlurMode();
  // After a size step of the wheel: the blurred mask follows once the steps pause.
  void RestartMaskBlurDelay();

  // Ctrl+Z and Ctrl+Y with the panel shown. Nothing without a mode, nor when the snapshot
  // belongs to another view (another size than the active mask).
  void MaskUndo();
  void MaskRedo();

  // The views.
  void ShowMaskOverlay();
  void ShowWithoutMask();
  void HideMaskOverlay();
  // A click on the mask button: the white display flips.
  void ToggleWhiteMask();
  // The mouse left the show-without-mask button (and O released).
  void WithoutMaskEnded();

  void SelectTone(TToneRange range);
  void SelectColour(TColourRange range);

  // Keys while the panel is shown: the range letters, and with a mode on M, O, Shift, Ctrl
  // and Alt. Repeats come as further presses.
  void KeyDown(TKey key);
  void KeyUp(TKey key);
  // Ctrl or Alt released.
  void ModifierUp();

 private:
  bool ModeOn() const { return painting_.IsBrushModeOn(); }
  TBrushEngine& ActiveEngine() { return state_.PhotoZoomedIn ? detail_ : screen_; }
  void AssignSnapshot(const Bitmap& snapshot);
  void FlipSwitchOnSecondPress(bool edgeSensitive);

  TEditorState& state_;
  TBrushPainting& painting_;
  TBrushEngine& screen_;
  TBrushEngine& detail_;
  TUiTimer& show_delay_;
  TUiTimer& toggle_delay_;
  TUiTimer& blur_delay_;
  TMaskPanelHost& host_;
  bool visible_ = false;
  bool ctrl_down_ = false;
  // The blur's bands: the panel's own, never an engine's, which a worker may hold.
  T8IEBitmapArray blur_scratch_;
};

}  // namespace quintaro
