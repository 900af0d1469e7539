#pragma once
// The six brush modes and painting on their masks, without widgets. A mode command enters
// or leaves a mode: entering takes the brush's mask from the engines, removes the brush's
// effect from the picture on screen and prepares the effect in full as a layer; painting
// raises or lowers the active mask and recomposes the shown picture from the result, the
// layer and the mask; leaving writes the mask file and hands the mask back to both engines.
//
// The owner lends the engines (TBrushEngine), the state, a clock for the repaint throttle,
// a timer for the last repaint of a stroke, and answers the calls of TBrushPaintingHost. UI thread only. A mode
// command that runs ignores EndBrushMode and every other mode command until it has ended,
// so a slider it sets cannot re-enter it. Every entry that reads an engine or the view (the
// mode commands, the strokes, storing the masks, the preview) first takes the engines from a
// preview run in progress, and does nothing when the run keeps them.

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "editor/session/editor_state.h"
#include "editor/brushes/brush_colour.h"
#include "editor/brushes/brush_dabs.h"
#include "editor/brushes/brush_engine.h"
#include "editor/brushes/brush_settings.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/ui_timer.h"
#include "engine/brush_masks.h"
#include "engine/filters/scratch_set.h"
#include "platform/clock.h"

namespace quintaro {

// The repaint of the shown picture while painting comes at most this often.
inline constexpr std::chrono::milliseconds kBrushRepaintInterval{50};

// The brush controls of the masks panel as the painting reads them.
struct TBrushControls {
  int BrushSize = kDefaultBrushSize;
  int Strength = 255;   // gbrBrushStrength
  int MaskValue = 255;  // gbrMaskValue
  bool EdgeSensitive = false;
  bool LowerFlow = false;
  TToneRange Tone = TToneRange::FullRange;
  TColourRange Colour = TColourRange::AllColors;
  // The red-eye mode fixes strength and mask value at 255 and disables both sliders.
  bool SlidersEnabled = true;
};

// The mouse as a stroke sees it: the point in overlay pixels, the modifier keys at that
// moment and whether the event came from a pen.
struct TBrushMouse {
  TViewPoint Point;
  bool Ctrl = false;
  bool Alt = false;
  bool FromPen = false;
};

enum class TBrushButton { Left, Right };

// What the painting asks of its owner (the brushes controller; a fake in the tests). Each
// default is what an owner without that part does: no preview run to wait for, no strength
// slider, no view, nothing shown.
class TBrushPaintingHost {
 public:
  // The engines for the UI: waits until no preview run is in progress, serving only the runs'
  // synchronised calls; nothing when one still is.
  virtual std::optional<TEngineAccess> TakeEngines() { return TEngineAccess({}); }
  // The preview computation on the UI thread (it reads the controls' record).
  virtual void RunEffectsInline() {}
  // The brush's strength slider (record field LightenBrush and so on); setting it changes the
  // record but starts no preview run.
  virtual int BrushStrength(Brush) { return 0; }
  virtual void SetBrushStrength(Brush, int) {}
  // The navigator moved the 1:1 view since the last computation.
  virtual bool MinitureAreaMoved() { return false; }
  // The 1:1 view's visible rectangle in the screen result's pixels; empty when unknown.
  virtual TViewRect VisiblePartRectInResult() { return {}; }
  // The fitted picture's rectangle in overlay pixels (the mouse mapping).
  virtual TViewRect FittedPictureRect() { return {}; }
  // A mode went on or off (overlay, toolbar glyph, caption, cursor).
  virtual void ModeChanged(Brush, bool /*on*/) {}
  // The controls changed by a mode (mask value, strength, their enabled state).
  virtual void ModeControlsChanged() {}
  // Puts `picture` on the active picture control (screen or detail) and repaints it.
  virtual void ShowPicture(const Bitmap&) {}
  // The hourglass while a mode command runs.
  virtual void Busy(bool) {}
  // The navigator button: hidden while a button is down.
  virtual void ShowNavigatorButton(bool) {}
  // Blur painting ends when a mode is entered or left (the masks panel's step).
  virtual void EndMaskBlurMode() {}
  // The pen: in proximity, and its last pressure.
  virtual bool PenInProximity() { return false; }
  virtual double PenPressure() { return 1.0; }

 protected:
  ~TBrushPaintingHost() = default;
};

class TBrushPainting {
 public:
  TBrushPainting(TEditorState& state, TBrushEngine& screen, TBrushEngine& detail, Clock& clock,
                 TUiTimer& repaintTimer, TBrushPaintingHost& host);

  // --- modes ---
  // The mode's command: leaves it when it is on, else leaves any other and enters it.
  // Nothing without a picture, nor while another mode command runs.
  void ToggleBrushMode(Brush mode);
  // Leaves the mode that is on (committing its mask); nothing while a mode command runs.
  void EndBrushMode();
  std::optional<Brush> ActiveMode() const { return mode_; }
  bool IsBrushModeOn() const { return mode_.has_value(); }
  std::array<bool, kBrushCount> BrushModesOn() const;
  bool CommandRunning() const { return command_running_; }

  // --- masks ---
  // Folds the detail mask into the screen mask (1:1), writes the active brush's mask file
  // when `saveFiles`, recomposes the whole picture unless a merge runs, takes the snapshots.
  void StoreMasks(bool saveFiles);
  void TakeMaskRedoSnapshot();
  // The screen engine's masks of the visible part go to the detail engine.
  void HandMasksToDetailEngine();
  Bitmap& ActiveMask();
  const Bitmap& ScreenMask() const { return zoomed_out_mask_; }
  const Bitmap& DetailMask() const { return zoomed_in_mask_; }
  const Bitmap& MaskUndo() const { return mask_undo_; }
  const Bitmap& MaskRedo() const { return mask_redo_; }
  // The blurred mask of blur painting (the masks panel makes it).
  void SetBluredMask(Bitmap mask) { blured_mask_ = std::move(mask); }
  bool MaskBlurModeOn = false;
  bool ShowingMaskOn = false;
  // Lowers the active mask within the ranges.
  void ClearMaskInRange();

  // --- controls ---
  TBrushControls& Controls() { return controls_; }
  const TBrushControls& Controls() const { return controls_; }
  // "]" and "[": the size slider's value moved by `step` (the slider holds 3..400, "["
  // stops at 5), taken as the brush size.
  void StepBrushSize(int step);
  // A wheel step (+1 up, -1 down) over the picture: with Ctrl the strength by 4 (1..255);
  // else the size by 1, down to 3 or up to half of `windowHeight` (past the slider's 400).
  // True when the new size is to be stored (a step down).
  bool WheelStep(int steps, bool ctrl, int windowHeight);
  // The strength was changed with Ctrl + wheel since Ctrl or Alt was released: the
  // outline is drawn filled.
  bool BrushStrengthChanging = false;

  // --- strokes ---
  void MouseDown(TBrushButton button, const TBrushMouse& mouse);
  // True when the brush outline should be drawn at the mouse (no button down).
  bool MouseMove(const TBrushMouse& mouse);
  void MouseUp();
  void MouseLeave();
  bool IsBrushButtonDown() const { return left_down_ || right_down_; }

  // --- the live preview ---
  // Recomposes the shown picture inside `rect` of the active mask (NoRect: all of it), once
  // the engines are the UI's.
  void ShowBrushPreview(Rect rect);
  // The engines from the owner, `step` logged when a preview run keeps them; the masks
  // panel's views take them here too.
  std::optional<TEngineAccess> TakeEngines(const char* step);
  const Bitmap& ShownPicture() const { return shown_; }
  const Rect& LastBrushDrawingRect() const { return last_rect_; }

 private:
  void Enter(Brush mode);
  void Leave(Brush mode);
  TBrushEngine& ActiveEngine() { return state_.PhotoZoomedIn ? detail_ : screen_; }
  Bitmap MaskFromEngine(TBrushEngine& engine, Brush mode);
  void PrepareLayer(Brush mode);
  void FoldDetailMask();
  void WriteMaskFile();
  const Bitmap& SaturationBackground(int alpha);
  // ShowBrushPreview under a lease its caller holds.
  void ComposePreview(Rect rect);
  TViewPoint MaskPointOf(TViewPoint point);
  TDabBrush DabBrush(const TBrushMouse& mouse) const;
  // Paints (left button) or erases (right) from the stroke's last point to the mouse, only
  // at the mouse when the stroke has none yet, and shows what changed.
  void StrokeTo(const TBrushMouse& mouse);
  void Repaint(bool force);

  TEditorState& state_;
  TBrushEngine& screen_;
  TBrushEngine& detail_;
  Clock& clock_;
  TUiTimer& repaint_timer_;
  TBrushPaintingHost& host_;

  std::optional<Brush> mode_;
  bool command_running_ = false;
  TBrushControls controls_;

  Bitmap zoomed_out_mask_, zoomed_in_mask_, blured_mask_;
  Bitmap mask_undo_, mask_redo_;
  // The active mode's layer, the shown picture, the saturation brush's background.
  Bitmap layer_, shown_, white_, saturation_background_;
  int last_saturation_alpha_ = -1;
  bool saturation_background_ready_ = false;
  // The active engine's source as hue and brightness planes, and the tone table.
  TBrushSource source_;
  TToneTable tones_;
  TToneRange tones_range_ = TToneRange::FullRange;
  // The soften layer's blur bands: the painting's own, never an engine's.
  T8IEBitmapArray blur_scratch_;

  bool left_down_ = false, right_down_ = false;
  int prior_x_ = -1, prior_y_ = -1;
  TViewPoint last_mouse_{-1, -1};
  Rect last_rect_{};
  TDabReference reference_;
  bool drawing_running_ = false;
  Clock::time_point last_draw_{};
  bool repaint_pending_ = false;
};

}  // namespace quintaro
