// The main window's side of the brush modes and painting: the engines as brush engines, the
// overlay over the picture area, the brush controls, the pen, the mode commands (Shift+1..6),
// "]" and "[", and the steps other features call (EndBrushMode, BrushModesOn,
// ToggleBrushMode, HandMasksToDetailEngine). The logic is TBrushPainting's.

#include <QApplication>
#include <QCursor>

#include <array>
#include <exception>
#include <string>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/brushes/brush_overlay_widget.h"
#include "editor/brushes/lomo_brush_engine.h"
#include "editor/controls/control_table.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "engine/layer_merge.h"
#include "platform/log.h"
#include "platform/qt/tablet.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// Per mode: its command, shortcut digit, strength slider and mask caption.
struct TModeRow {
  Brush brush;
  const char* action;
  Qt::Key digit;
  const char* slider;
  const char* caption;
};
constexpr std::array<TModeRow, kBrushCount> kModeRows{{
    {Brush::Lighten, "actLighten", Qt::Key_1, "gbrLightenBrush", "Lighten mask"},
    {Brush::Darken, "actDarken", Qt::Key_2, "gbrDarkenBrush", "Darken mask"},
    {Brush::Soften, "actSoften", Qt::Key_3, "gbrSoftenBrush", "Soften mask"},
    {Brush::Sharpen, "actSharpenBrush", Qt::Key_4, "gbrSharpenBrush", "Sharpen mask"},
    {Brush::Saturation, "actSaturation", Qt::Key_5, "gbrSaturationBrush", "Saturation mask"},
    {Brush::RedEyesRemoval, "actRedEyeRemoval", Qt::Key_6, "", "Red eyes removal"},
}};

const TModeRow& RowOf(Brush brush) { return kModeRows[static_cast<std::size_t>(brush)]; }

// The brush controls' delays: the outline after a wheel step, the preview after a mask value.
constexpr std::chrono::milliseconds kBrushControlDelay{10};
constexpr int kSizeKeyStep = 5;

// A brush step that fails is logged; the masks in memory stay.
void Logged(const char* step, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    LogLine(std::string(step) + ": " + error.what());
  }
}

}  // namespace

struct TWindowBrushes {
  explicit TWindowBrushes(TfrmMorvanePhotosMain& window)
      : w(window),
        screen(*window.engines_.LomoProcessor, *window.engines_.LomoProcessor),
        detail(*window.engines_.DetailedPartLomoProcessor, *window.engines_.LomoProcessor),
        tablet() {}
  ~TWindowBrushes() {
    overlay->OnMouseDown = nullptr;
    overlay->OnMouseMove = nullptr;
    overlay->OnMouseUp = overlay->OnMouseLeave = nullptr;
    overlay->OnWheel = nullptr;
  }

  TfrmMorvanePhotosMain& w;
  TLomoBrushEngine screen, detail;
  TQtUiTimer repaint_timer, size_change_delay, drawing_delay;
  TTablet tablet;
  TBrushOverlayWidget* overlay = nullptr;
  TBrushControlsWidget* controls = nullptr;
  std::unique_ptr<TBrushPainting> painting;

  QString Tr(const char* text) const { return w.dictionary_->Translate(QString::fromUtf8(text)); }
  void ShowControls() { controls->ShowControls(painting->Controls()); }
  void StoreSize() {
    w.brush_.BrushSize = painting->Controls().BrushSize;
    w.settings_.SetSetting(QStringLiteral("BrushSize"), QString::number(w.brush_.BrushSize));
  }
  void RedrawOutline() {
    if (!painting->IsBrushModeOn() || !overlay->isVisible()) return;
    const QPoint at = overlay->mapFromGlobal(QCursor::pos());
    if (!overlay->rect().contains(at)) return;
    const TBrushControls& c = painting->Controls();
    if (!painting->IsBrushButtonDown())
      overlay->ShowOutline(at, c.BrushSize, painting->BrushStrengthChanging, c.Strength);
  }
  void StepSize(int step) {
    painting->StepBrushSize(step);
    ShowControls();
    StoreSize();
    RedrawOutline();
  }
  void Wheel(int steps, bool ctrl) {
    if (painting->WheelStep(steps, ctrl, w.height())) StoreSize();
    ShowControls();
    size_change_delay.Start();
  }
  void ModeChanged(Brush brush, bool on) {
    overlay->setVisible(on);
    if (on) {
      overlay->setGeometry(w.image_container_->rect());
      overlay->raise();
      controls->SetCaption(Tr(RowOf(brush).caption));
      w.MaskModeEntered();
    } else {
      overlay->HideOutline();
    }
    if (QAction* action = w.Action(RowOf(brush).action)) action->setChecked(on);
  }
  // Where the fitted picture is shown, in overlay pixels: the mouse maps onto what the user
  // sees (a picture smaller than the window is shown at its own size, not enlarged).
  TViewRect FittedPictureRect() const {
    const QRect shown = w.lomo_photo_->PictureRect().translated(w.lomo_photo_->pos());
    if (!shown.isEmpty()) return {shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
    const int wc = w.lomo_photo_->width(), hc = w.lomo_photo_->height();
    const TPoint size = UiEngine(*w.engines_.LomoProcessor).GetStartImagesSizeWhenNoSmallerThen(wc, hc);
    return DisplayedPictureRect(wc, hc, size.X, size.Y);
  }
};

void TfrmMorvanePhotosMain::CreateBrushBitmaps() {
  brushes_ = std::make_shared<TWindowBrushes>(*this);
  TWindowBrushes& b = *brushes_;
  b.overlay = new TBrushOverlayWidget(image_container_);
  b.controls = new TBrushControlsWidget([this](const QString& text) { return dictionary_->Translate(text); }, this);

  TBrushPaintingHooks hooks;
  hooks.TakeEngines = [this] { return TakePreviewEngines(); };
  hooks.RunEffectsInline = [this] { preview_->RunEffectsInline(); };
  hooks.BrushStrength = [this](Brush brush) {
    const std::optional<int> slider = SliderIndex(RowOf(brush).slider);
    return slider ? panels_->SliderValue(*slider) : 0;
  };
  hooks.SetBrushStrength = [this](Brush brush, int value) {
    const std::optional<int> slider = SliderIndex(RowOf(brush).slider);
    if (!slider) return;
    // The record follows the slider; the mode command runs the preview itself.
    const bool updating = state_.bControlPanelBeingUpdated;
    state_.bControlPanelBeingUpdated = true;
    panels_->SliderMoved(*slider, value);
    state_.bControlPanelBeingUpdated = updating;
    ControlsToParams();
    // What the mode's run shows is what the history keeps.
    state_.ParamsToSaveToUndoHistory = state_.LomoProcessorParams;
  };
  hooks.MinitureAreaMoved = [this] { return zoom_->MinitureAreaMoved(); };
  hooks.VisiblePartRectInResult = [this] { return zoom_->VisiblePartRectInResult(); };
  hooks.FittedPictureRect = [&b] { return b.FittedPictureRect(); };
  hooks.ModeChanged = [&b](Brush brush, bool on) { b.ModeChanged(brush, on); };
  hooks.ControlsChanged = [&b] { b.ShowControls(); };
  hooks.ShowPicture = [this](const Bitmap& picture) {
    TPictureWidget* shown = state_.PhotoZoomedIn ? lomo_photo_part_ : lomo_photo_;
    shown->SetPicture(picture);
    shown->repaint();
  };
  hooks.Busy = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  hooks.ShowNavigatorButton = [this](bool visible) {
    if (btn_miniture_) btn_miniture_->setVisible(visible && state_.PhotoZoomedIn);
  };
  hooks.EndMaskBlurMode = [this] { MaskBlurModeEnded(); };
  hooks.PenInProximity = [&b] { return b.tablet.PenInProximity(); };
  hooks.PenPressure = [&b] { return b.tablet.PressureValue(); };
  b.painting = std::make_unique<TBrushPainting>(state_, b.screen, b.detail, *clock_, b.repaint_timer, hooks);

  b.size_change_delay.SetInterval(kBrushControlDelay);
  b.size_change_delay.SetOnTimer([&b] {
    b.size_change_delay.Stop();
    b.RedrawOutline();
  });
  b.drawing_delay.SetInterval(kBrushControlDelay);
  b.drawing_delay.SetOnTimer([&b] {
    b.drawing_delay.Stop();
    b.painting->ShowBrushPreview(NoRect());
  });

  b.overlay->OnMouseDown = [&b](TBrushButton button, const TBrushMouse& mouse) { b.painting->MouseDown(button, mouse); };
  b.overlay->OnMouseMove = [&b](const TBrushMouse& mouse) {
    if (b.painting->MouseMove(mouse)) {
      const TBrushControls& c = b.painting->Controls();
      b.overlay->ShowOutline({mouse.Point.X, mouse.Point.Y}, c.BrushSize, b.painting->BrushStrengthChanging, c.Strength);
    }
  };
  b.overlay->OnMouseUp = [&b] { Logged("StoreMasks", [&b] { b.painting->MouseUp(); }); };
  b.overlay->OnMouseLeave = [&b] { Logged("StoreMasks", [&b] { b.painting->MouseLeave(); }); };
  b.overlay->OnWheel = [&b](int steps, bool ctrl) { b.Wheel(steps, ctrl); };

  b.controls->SizeReleased = [&b](int value) {
    b.painting->Controls().BrushSize = value;
    b.StoreSize();
  };
  b.controls->StrengthChanged = [&b](int value) { b.painting->Controls().Strength = value; };
  b.controls->MaskValueChanged = [&b](int value) {
    b.painting->Controls().MaskValue = value;
    b.drawing_delay.Start();
  };
  b.controls->EdgeSensitiveClicked = [this, &b](bool on) {
    b.painting->Controls().EdgeSensitive = brush_.EdgeSensitiveBrush = on;
    settings_.SetSetting(QStringLiteral("EdgeSensitiveBrush"), on ? QStringLiteral("1") : QStringLiteral("0"));
  };
  b.controls->LowerFlowClicked = [this, &b](bool on) {
    b.painting->Controls().LowerFlow = brush_.LowerBrushFlow = on;
    settings_.SetSetting(QStringLiteral("LowerBrushFlow"), on ? QStringLiteral("1") : QStringLiteral("0"));
  };
  b.controls->ToneChosen = [&b](TToneRange range) { b.painting->Controls().Tone = range; };
  b.controls->ColourChosen = [&b](TColourRange range) { b.painting->Controls().Colour = range; };
  ApplySkinPictures(b.controls);

  for (const TModeRow& row : kModeRows) {
    QAction* action = AddAction(row.action, QKeySequence(Qt::SHIFT | row.digit),
                                [this, brush = row.brush] { ToggleBrushMode(brush); });
    action->setCheckable(true);
  }
  AddAction("aMakeBrushBigger", QKeySequence(Qt::Key_BracketRight), [&b] { b.StepSize(kSizeKeyStep); });
  AddAction("aMakeBrushSmaller", QKeySequence(Qt::Key_BracketLeft), [&b] { b.StepSize(-kSizeKeyStep); });
  // The brush controls live in the masks panel.
  CreateMasksPanel();
}

void TfrmMorvanePhotosMain::ShowBrushSettingsFromPainting() {
  if (!brushes_) return;
  brushes_->ShowControls();
  brushes_->RedrawOutline();
}

TBrushControlsWidget* TfrmMorvanePhotosMain::BrushControlsWidget() const {
  return brushes_ ? brushes_->controls : nullptr;
}

// The stored brush size and switches reach the brush controls.
void TfrmMorvanePhotosMain::ShowBrushSettings() {
  if (!brushes_) return;
  TBrushControls& c = brushes_->painting->Controls();
  c.BrushSize = brush_.BrushSize;
  c.EdgeSensitive = brush_.EdgeSensitiveBrush;
  c.LowerFlow = brush_.LowerBrushFlow;
  brushes_->ShowControls();
}

void TfrmMorvanePhotosMain::HandMasksToDetailEngine() {
  if (brushes_) brushes_->painting->HandMasksToDetailEngine();
}

void TfrmMorvanePhotosMain::EndBrushMode() {
  if (brushes_) Logged("EndBrushMode", [this] { brushes_->painting->EndBrushMode(); });
}

bool TfrmMorvanePhotosMain::BrushModeOn() const { return brushes_ && brushes_->painting->IsBrushModeOn(); }

std::array<bool, kBrushCount> TfrmMorvanePhotosMain::BrushModesOn() const {
  return brushes_ ? brushes_->painting->BrushModesOn() : std::array<bool, kBrushCount>{};
}

void TfrmMorvanePhotosMain::ToggleBrushMode(Brush mode) {
  if (brushes_) Logged("ToggleBrushMode", [this, mode] { brushes_->painting->ToggleBrushMode(mode); });
}

TBrushPainting* TfrmMorvanePhotosMain::BrushPainting() const { return brushes_ ? brushes_->painting.get() : nullptr; }

}  // namespace quintaro
