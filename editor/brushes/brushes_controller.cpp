// The brush modes and painting: the engines as brush engines, the overlay over the picture
// area, the brush controls, the pen, the mode commands (Shift+1..6), "]" and "[". The logic
// is TBrushPainting's.

#include "editor/brushes/brushes_controller.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>

#include <array>
#include <exception>
#include <string>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/brushes/brush_overlay_widget.h"
#include "editor/brushes/mask_panel_widget.h"
#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels.h"
#include "engine/layer_merge.h"
#include "platform/log.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

namespace {

// Per mode: its command, shortcut digit, strength slider, mask caption and the picture of
// its button in the masks panel's toolbar.
struct TModeRow {
  Brush brush;
  const char* action;
  Qt::Key digit;
  const char* slider;
  const char* caption;
  const char* glyph;
};
// RowOf indexes this table with the numeric value of Brush, so the rows must stay in the order of
// the enumerators. A row out of place would tie a mode to another mode's command, slider and
// caption, with nothing failing at compile time.
constexpr std::array<TModeRow, kBrushCount> kModeRows{{
    {Brush::Lighten, "actLighten", Qt::Key_1, "gbrLightenBrush", "Lighten mask", "lighten"},
    {Brush::Darken, "actDarken", Qt::Key_2, "gbrDarkenBrush", "Darken mask", "darken"},
    {Brush::Soften, "actSoften", Qt::Key_3, "gbrSoftenBrush", "Soften mask", "soften"},
    {Brush::Sharpen, "actSharpenBrush", Qt::Key_4, "gbrSharpenBrush", "Sharpen mask", "sharpen"},
    {Brush::Saturation, "actSaturation", Qt::Key_5, "gbrSaturationBrush", "Saturation mask", "contrast"},
    {Brush::RedEyesRemoval, "actRedEyeRemoval", Qt::Key_6, "", "Red eyes removal", "eye"},
}};

const TModeRow& RowOf(Brush brush) { return kModeRows[static_cast<std::size_t>(brush)]; }

// The brush controls' delays: the outline after a wheel step, the preview after a mask value.
constexpr std::chrono::milliseconds kBrushControlDelay{10};
constexpr int kSizeKeyStep = 5;

}  // namespace

// A brush or mask step that fails is logged; the masks in memory stay.
void TBrushesController::Logged(const char* step, const std::function<void()>& body) {
  // Only exceptions derived from std::exception end here; anything else passes on to the caller.
  // Steps of the body that ran before the throw are not undone.
  try {
    body();
  } catch (const std::exception& error) {
    LogLine(std::string(step) + ": " + error.what());
  }
}

TBrushesController::TBrushesController(TBrushesWindow& window, QWidget& form, QWidget& pictureArea,
                                       TEditorState& state, TEditorEngines& engines, TParameterPanels& panels,
                                       TQVSettings& settings, TranslationDictionary& dictionary, Clock& clock,
                                       std::filesystem::path pictures)
    : window_(window),
      form_(form),
      picture_area_(pictureArea),
      state_(state),
      engines_(engines),
      panels_(panels),
      settings_(settings),
      dictionary_(dictionary),
      pictures_(std::move(pictures)),
      screen_(*engines.LomoProcessor, *engines.LomoProcessor),
      detail_(*engines.DetailedPartLomoProcessor, *engines.LomoProcessor) {
  // The painting gets this object as its host before construction is finished. ModeChanged and
  // EndMaskBlurMode dereference panel_, which stays null until CreateMasksPanel has run, so no
  // mode may be switched before then.
  painting_ = std::make_unique<TBrushPainting>(state_, screen_, detail_, clock, repaint_timer_,
                                               static_cast<TBrushPaintingHost&>(*this));
  // The order matters: CreateBrushes makes controls_ and the mode commands, and CreateMasksPanel
  // hands controls_ to the panel widget and looks those commands up for its toolbar.
  CreateBrushes();
  // The brush controls live in the masks panel.
  CreateMasksPanel();
}

TBrushesController::~TBrushesController() {
  // The widgets are the window's children and outlive this: the mouse entering or leaving
  // them meanwhile must reach nothing of this.
  overlay_->OnMouseDown = nullptr;
  overlay_->OnMouseMove = nullptr;
  overlay_->OnMouseUp = overlay_->OnMouseLeave = nullptr;
  overlay_->OnWheel = nullptr;
  panel_widget_->MaskToggleClicked = panel_widget_->MaskToggleEntered = panel_widget_->MaskToggleLeft = nullptr;
  panel_widget_->WithoutMaskEntered = panel_widget_->WithoutMaskLeft = nullptr;
}

// Makes the overlay and the controls, then connects both to painting_, which must already exist
// because the callbacks use it without a null check. Values from the controls go straight into
// painting_->Controls(); the size and the two switches also go to brush_ and the settings, while
// strength, mask value, tone and colour are not stored here.
void TBrushesController::CreateBrushes() {
  overlay_ = new TBrushOverlayWidget(&picture_area_);
  controls_ = new TBrushControlsWidget([this](const QString& text) { return dictionary_.Translate(text); }, &form_);

  size_change_delay_.SetInterval(kBrushControlDelay);
  size_change_delay_.SetOnTimer([this] {
    // Stopping inside the handler makes each Start lead to one redraw rather than a repeating
    // tick.
    size_change_delay_.Stop();
    RedrawOutline();
  });
  drawing_delay_.SetInterval(kBrushControlDelay);
  drawing_delay_.SetOnTimer([this] {
    drawing_delay_.Stop();
    painting_->ShowBrushPreview(NoRect());
  });

  overlay_->OnMouseDown = [this](TBrushButton button, const TBrushMouse& mouse) { painting_->MouseDown(button, mouse); };
  overlay_->OnMouseMove = [this](const TBrushMouse& mouse) {
    // MouseMove returns true only with a mode on and no brush button down, so the outline follows
    // a hovering mouse and is not moved here during a stroke.
    if (painting_->MouseMove(mouse)) {
      const TBrushControls& c = painting_->Controls();
      overlay_->ShowOutline({mouse.Point.X, mouse.Point.Y}, c.BrushSize, painting_->BrushStrengthChanging, c.Strength);
    }
  };
  overlay_->OnMouseUp = [this] { Logged("StoreMasks", [this] { painting_->MouseUp(); }); };
  overlay_->OnMouseLeave = [this] { Logged("StoreMasks", [this] { painting_->MouseLeave(); }); };
  overlay_->OnWheel = [this](int steps, bool ctrl) { Wheel(steps, ctrl); };

  // The size is written to the settings when the slider is let go, not for each value it passes
  // through.
  controls_->SizeReleased = [this](int value) {
    painting_->Controls().BrushSize = value;
    StoreSize();
  };
  controls_->StrengthChanged = [this](int value) { painting_->Controls().Strength = value; };
  controls_->MaskValueChanged = [this](int value) {
    // The value is set at once but the preview waits for the timer, so the handler shows whatever
    // value is current when it fires.
    painting_->Controls().MaskValue = value;
    drawing_delay_.Start();
  };
  controls_->EdgeSensitiveClicked = [this](bool on) {
    // Both copies are set together: the painting reads its own controls for each dab, while
    // RestoreSettings starts from brush_ and copies it over the controls.
    painting_->Controls().EdgeSensitive = brush_.EdgeSensitiveBrush = on;
    StoreSwitchSetting("EdgeSensitiveBrush", on);
  };
  controls_->LowerFlowClicked = [this](bool on) {
    painting_->Controls().LowerFlow = brush_.LowerBrushFlow = on;
    StoreSwitchSetting("LowerBrushFlow", on);
  };
  controls_->ToneChosen = [this](TToneRange range) { painting_->Controls().Tone = range; };
  controls_->ColourChosen = [this](TColourRange range) { painting_->Controls().Colour = range; };
  window_.ApplySkin(controls_);

  for (const TModeRow& row : kModeRows) {
    // The brush is captured by value, so the handler does not depend on the loop's row reference.
    QAction* action = window_.AddCommand(row.action, QKeySequence(Qt::SHIFT | row.digit),
                                         [this, brush = row.brush] { ToggleBrushMode(brush); });
    // The check mark is set by ModeChanged, which reports the mode that is really on.
    action->setCheckable(true);
  }
  window_.AddCommand("aMakeBrushBigger", QKeySequence(Qt::Key_BracketRight), [this] { StepSize(kSizeKeyStep); });
  window_.AddCommand("aMakeBrushSmaller", QKeySequence(Qt::Key_BracketLeft), [this] { StepSize(-kSizeKeyStep); });
}

// Called from CreateMasksPanel rather than CreateBrushes because panel_widget_ must exist first. A
// row whose command the window does not know gets no button.
void TBrushesController::AddModeButtons() {
  for (const TModeRow& row : kModeRows)
    if (QAction* mode = window_.Command(row.action)) panel_widget_->AddModeButton(mode, row.glyph);
}

QString TBrushesController::Tr(const char* text) const { return dictionary_.Translate(QString::fromUtf8(text)); }

void TBrushesController::ShowControls() { controls_->ShowControls(painting_->Controls()); }

void TBrushesController::ShowControlsAndOutline() {
  ShowControls();
  RedrawOutline();
}

// brush_ has to follow the painting's size because SizeNotch counts from brush_.BrushSize, not
// from the controls.
void TBrushesController::StoreSize() {
  brush_.BrushSize = painting_->Controls().BrushSize;
  settings_.SetSetting(QStringLiteral("BrushSize"), QString::number(brush_.BrushSize));
}

void TBrushesController::StoreSwitchSetting(const char* name, bool on) {
  settings_.SetSetting(QString::fromLatin1(name), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Redraws the outline when something other than a mouse move changed it, such as a key, the wheel
// or the panel. No event brings a position then, so the pointer is asked for and mapped into the
// overlay. Nothing is drawn without a mode, with the overlay hidden, with the pointer outside it,
// or during a stroke.
void TBrushesController::RedrawOutline() {
  if (!painting_->IsBrushModeOn() || !overlay_->isVisible()) return;
  const QPoint at = overlay_->mapFromGlobal(QCursor::pos());
  if (!overlay_->rect().contains(at)) return;
  const TBrushControls& c = painting_->Controls();
  if (!painting_->IsBrushButtonDown())
    overlay_->ShowOutline(at, c.BrushSize, painting_->BrushStrengthChanging, c.Strength);
}

// StepBrushSize first brings the size into 3..400 and then steps it, with 5 as the lowest result.
// The wheel can go past 400 in a tall window, so at 500 the "[" key gives 395, not 495; at 398 the
// "]" key gives 400. Unlike a wheel step, a key step is stored in both directions.
void TBrushesController::StepSize(int step) {
  painting_->StepBrushSize(step);
  ShowControls();
  StoreSize();
  RedrawOutline();
}

void TBrushesController::Wheel(int steps, bool ctrl) {
  // WheelStep returns true only for a downward step without Ctrl, so a size reached by wheeling
  // up, or a strength change, is not written here. The window height bounds growth: at a height of
  // 800 the size stops at 400.
  if (painting_->WheelStep(steps, ctrl, form_.height())) StoreSize();
  ShowControls();
  // The controls are updated at once, the outline only when the timer fires.
  size_change_delay_.Start();
}

// Starts from the current brush_, so a stored size that is not an integer leaves the present one
// in place. The controls must be shown last, after all three values have been copied to the
// painting.
void TBrushesController::RestoreSettings() {
  brush_ = quintaro::RestoreBrushSettings(settings_, brush_);
  TBrushControls& c = painting_->Controls();
  c.BrushSize = brush_.BrushSize;
  c.EdgeSensitive = brush_.EdgeSensitiveBrush;
  c.LowerFlow = brush_.LowerBrushFlow;
  ShowControls();
}

// --- the modes ------------------------------------------------------------------------------

void TBrushesController::ToggleBrushMode(Brush mode) {
  if (window_.CropFrameShown()) return;
  Logged("ToggleBrushMode", [this, mode] { painting_->ToggleBrushMode(mode); });
}

void TBrushesController::ShowMasksPanel() {
  // The crop check stands outside Logged because it is a normal refusal: the call does nothing and
  // leaves no log line.
  if (window_.CropFrameShown()) return;
  panel_->ShowPanel();
}

void TBrushesController::EndBrushMode() {
  Logged("EndBrushMode", [this] { painting_->EndBrushMode(); });
}

// Looks the slider up by the name in the mode's row; a mode for which SliderIndex finds none has
// strength 0, and SetBrushStrength then changes nothing.
int TBrushesController::BrushStrength(Brush brush) {
  const std::optional<int> slider = SliderIndex(RowOf(brush).slider);
  return slider ? panels_.SliderValue(*slider) : 0;
}

void TBrushesController::SetBrushStrength(Brush brush, int value) {
  const std::optional<int> slider = SliderIndex(RowOf(brush).slider);
  if (!slider) return;
  // The record follows the slider; the mode command runs the preview itself.
  const bool updating = state_.bControlPanelBeingUpdated;
  // The earlier value is put back afterwards instead of false, so a call made in the middle of a
  // larger update does not end that update's flag early.
  state_.bControlPanelBeingUpdated = true;
  panels_.SliderMoved(*slider, value);
  state_.bControlPanelBeingUpdated = updating;
  // Taken after SliderMoved, so that the parameters include the new value.
  state_.LomoProcessorParams = panels_.ControlsToParams();
  // What the mode's run shows is what the history keeps.
  state_.ParamsToSaveToUndoHistory = state_.LomoProcessorParams;
}

// The painting calls this when a mode goes on or off. The overlay is fitted to the picture area on
// each entry, since the area may have been resized while the overlay was hidden, and is raised
// above its siblings so that it receives the mouse.
void TBrushesController::ModeChanged(Brush brush, bool on) {
  overlay_->setVisible(on);
  if (on) {
    overlay_->setGeometry(picture_area_.rect());
    overlay_->raise();
    controls_->SetCaption(Tr(RowOf(brush).caption));
    panel_->ModeEntered();
  } else {
    overlay_->HideOutline();
  }
  // The mark follows the reported state, also when the mode ended without its command being used.
  // QAction::setChecked does not emit triggered.
  if (QAction* action = window_.Command(RowOf(brush).action)) action->setChecked(on);
}

// Where the fitted picture is shown, in overlay pixels: the mouse maps onto what the user
// sees (a picture smaller than the window is shown at its own size, not enlarged).
TViewRect TBrushesController::FittedPictureRect() {
  const QRect shown = window_.FittedPictureShown();
  // The right and bottom edges are exclusive, hence left + width instead of QRect::right(), which
  // is one less: left 10 and width 100 give 110, not 109.
  if (!shown.isEmpty()) return {shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
  // When the control shows no picture yet, the place is worked out from the control's size and the
  // size the engine reports for its start image.
  const QSize control = window_.FittedPictureControlSize();
  const int wc = control.width(), hc = control.height();
  const TPoint size = UiEngine(*engines_.LomoProcessor).GetStartImagesSizeWhenNoSmallerThen(wc, hc);
  return DisplayedPictureRect(wc, hc, size.X, size.Y);
}

// Qt keeps override cursors on a stack, so each Busy(true) needs its own Busy(false); a missing
// one leaves the wait cursor on for the whole application.
void TBrushesController::Busy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace quintaro
