#pragma once
// The brush modes and the masks panel: the painting and masks-panel models with their
// widgets (the overlay over the picture area, the brush controls, pnlMask), the mode
// commands (Shift+1..6), "]" and "[", the mask commands, and the panel's keys and wheel.
// The models decide; this wires them to the widgets, the settings and the window.
//
// Built by the window over the state, the engines (every UI-thread call under the lease the
// window's engine guard gives), the parameter panels and the settings; what it needs of the
// window itself is TBrushesWindow. UI thread only.

#include <QRect>
#include <QSize>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "editor/brushes/brush_painting.h"
#include "editor/brushes/brush_settings.h"
#include "editor/brushes/lomo_brush_engine.h"
#include "editor/brushes/mask_panel.h"
#include "editor/controls/physical_keys.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/session/editor_engines.h"
#include "editor/session/editor_state.h"
#include "platform/clock.h"
#include "platform/qt/tablet.h"

class QAction;
class QKeySequence;
class QWidget;

namespace quintaro {

class TBrushControlsWidget;
class TBrushOverlayWidget;
class TMaskPanelWidget;
class TParameterPanels;
class TQVSettings;
class TranslationDictionary;

// What the brushes ask of the window that hosts them.
class TBrushesWindow {
 public:
  // A window command (named, its shortcut only shown), and the command of that name (null
  // when none).
  virtual QAction* AddCommand(std::string_view name, const QKeySequence& shortcut, std::function<void()> handler) = 0;
  virtual QAction* Command(std::string_view name) const = 0;
  // The skin pictures for the controls under `root`.
  virtual void ApplySkin(QWidget* root) = 0;
  // The screen and detail engines for the UI thread: waits for the preview run in progress;
  // nothing when it still runs.
  virtual std::optional<TEngineAccess> LeasePreviewEngines() = 0;
  // The preview computation on the UI thread.
  virtual void RunEffectsInline() = 0;
  // The 1:1 view: the navigator moved it since the last computation, and its rectangle in
  // the screen result's pixels.
  virtual bool MinitureAreaMoved() = 0;
  virtual TViewRect VisiblePartRectInResult() = 0;
  // `picture` on the picture control shown now (fitted or 1:1), repainted.
  virtual void ShowPicture(const Bitmap& picture) = 0;
  // The fitted picture control: where its picture shows in the picture area (empty when it
  // shows none), and its size.
  virtual QRect FittedPictureShown() const = 0;
  virtual QSize FittedPictureControlSize() const = 0;
  // The navigator button (shown only in the 1:1 view).
  virtual void ShowNavigatorButton(bool visible) = 0;
  // `picture` laid exactly over the picture shown now (imgMask), below `onTop`; or hidden.
  virtual void ShowOverPicture(const Bitmap& picture, QWidget* onTop) = 0;
  virtual void HideOverPicture() = 0;
  // The masks panel was shown or hidden (the tool bar lights its button).
  virtual void MasksPanelShownChanged() = 0;
  // Crop mode is on. The masks panel and the brush modes wait until it ends, as crop mode
  // waits for the masks panel: a mask painted under the crop frame would be painted on the
  // unedited picture the frame shows, and the frame would stay over the brush view.
  virtual bool CropFrameShown() const = 0;

 protected:
  ~TBrushesWindow() = default;
};

class TBrushesController : private TBrushPaintingHost, private TMaskPanelHost {
 public:
  // `form` is the window (the panel's parent, whose height bounds the brush), `pictureArea`
  // the container the overlay covers; `pictures` the program's UserInterface folder.
  TBrushesController(TBrushesWindow& window, QWidget& form, QWidget& pictureArea, TEditorState& state,
                     TEditorEngines& engines, TParameterPanels& panels, TQVSettings& settings,
                     TranslationDictionary& dictionary, Clock& clock, std::filesystem::path pictures);
  ~TBrushesController();
  TBrushesController(const TBrushesController&) = delete;
  TBrushesController& operator=(const TBrushesController&) = delete;

  TBrushPainting& Painting() { return *painting_; }
  const TBrushPainting& Painting() const { return *painting_; }
  TBrushControlsWidget* Controls() const { return controls_; }
  TBrushOverlayWidget* Overlay() const { return overlay_; }
  const TBrushSettings& Settings() const { return brush_; }
  // The stored brush size and switches, read again and shown on the controls.
  void RestoreSettings();

  // --- the brush modes (failures are logged; the masks in memory stay) ---
  void ToggleBrushMode(Brush mode);
  void EndBrushMode();
  bool BrushModeOn() const { return painting_->IsBrushModeOn(); }
  std::array<bool, kBrushCount> BrushModesOn() const { return painting_->BrushModesOn(); }
  void HandMasksToDetailEngine() { painting_->HandMasksToDetailEngine(); }

  // --- the masks panel ---
  bool MasksPanelVisible() const { return panel_->Visible(); }
  void ShowMasksPanel();
  void MasksAreDone();
  // Ctrl+Z and Ctrl+Y while the panel is shown.
  void MaskUndo();
  void MaskRedo();
  // A digit with the panel shown, and Ctrl + wheel: the brush strength slider.
  void SetBrushStrength(int strength);
  int BrushStrength() const { return painting_->Controls().Strength; }
  // A wheel notch over the panel: the strength (Ctrl), else the size (kept after a step down).
  void StrengthNotch(bool up);
  void SizeNotch(bool up);
  // Keys while the panel is shown; Ctrl or Alt released.
  void MasksPanelKeyDown(TKey key);
  void MasksPanelKeyUp(TKey key);
  void ModifierUp() { panel_->ModifierUp(); }

 private:
  void CreateBrushes();
  void CreateMasksPanel();
  void AddModeButtons();
  static void Logged(const char* step, const std::function<void()>& body);
  QString Tr(const char* text) const;
  void ShowControls();
  void ShowControlsAndOutline();
  void StoreSize();
  void StoreSwitchSetting(const char* name, bool on);
  void RedrawOutline();
  void StepSize(int step);
  void Wheel(int steps, bool ctrl);
  void BrushChangedByWheel();
  void ShowGlyphs();
  void CopyMask();
  void PasteMask();

  // The painting's calls.
  std::optional<TEngineAccess> TakeEngines() override { return window_.LeasePreviewEngines(); }
  void RunEffectsInline() override { window_.RunEffectsInline(); }
  int BrushStrength(Brush brush) override;
  void SetBrushStrength(Brush brush, int value) override;
  bool MinitureAreaMoved() override { return window_.MinitureAreaMoved(); }
  TViewRect VisiblePartRectInResult() override { return window_.VisiblePartRectInResult(); }
  TViewRect FittedPictureRect() override;
  void ModeChanged(Brush brush, bool on) override;
  void ModeControlsChanged() override { ShowControls(); }
  void ShowPicture(const Bitmap& picture) override { window_.ShowPicture(picture); }
  void Busy(bool busy) override;
  void ShowNavigatorButton(bool visible) override { window_.ShowNavigatorButton(visible); }
  void EndMaskBlurMode() override { panel_->EndMaskBlurMode(); }
  bool PenInProximity() override { return tablet_.PenInProximity(); }
  double PenPressure() override { return tablet_.PressureValue(); }
  // The masks panel's calls.
  void PanelShown(bool shown) override;
  void ShowOverlay(const Bitmap& picture) override;
  void HideOverlay() override { window_.HideOverPicture(); }
  void GlyphsChanged() override { ShowGlyphs(); }
  void ControlsChanged() override { ShowControlsAndOutline(); }
  void StoreSwitch(std::string_view name, bool on) override;

  TBrushesWindow& window_;
  QWidget& form_;
  QWidget& picture_area_;
  TEditorState& state_;
  TEditorEngines& engines_;
  TParameterPanels& panels_;
  TQVSettings& settings_;
  TranslationDictionary& dictionary_;
  const std::filesystem::path pictures_;
  TBrushSettings brush_;

  TLomoBrushEngine screen_, detail_;
  TQtUiTimer repaint_timer_, size_change_delay_, drawing_delay_;
  TQtUiTimer show_delay_, toggle_delay_, blur_delay_;
  TTablet tablet_;
  TBrushOverlayWidget* overlay_ = nullptr;
  TBrushControlsWidget* controls_ = nullptr;
  TMaskPanelWidget* panel_widget_ = nullptr;
  std::unique_ptr<TBrushPainting> painting_;
  std::unique_ptr<TMaskPanel> panel_;
};

}  // namespace quintaro
