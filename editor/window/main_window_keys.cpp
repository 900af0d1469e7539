// The main window's side of the keys and the mouse control: the application's key, wheel and
// mouse events go to the key router, the wheel table and the slider rest; the pickers take
// the pictures' mouse first. The logic is in editor/controls (TKeyRouter, TAdjustModes,
// TPickers, the wheel); here it is wired to the window's widgets, engines and actions.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/window/help_overlay_form.h"
#include "editor/window/hud_form.h"
#include "editor/window/main_window.h"
#include "editor/window/main_window_keys.h"
#include "editor/window/picture_widget.h"
#include "dialogs/translations_window.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The metadata text boxes: while one has the focus, keys are its alone.
constexpr std::array<const char*, 3> kTextBoxes{"edtFindTag", "edtKeywords", "edtUserComments"};

// Handed to Cursor() by the SetPickerCursors hook, which takes this one for the colour picker and
// the constant below for the tone picker.
constexpr int kColorPickerCursor = 3;
constexpr int kTonePickerCursor = 8;
const QColor kPickerButtonGrey(63, 63, 63);

// Where the metadata labels sit inside the picture's top-right corner.
constexpr int kExifLabelMargin = 8;
constexpr int kExifShadowOffset = 2;

// Compares the exact object name of the widget holding the keyboard focus; with no focus in the
// application the answer is false.
bool FocusIsNamed(const char* name) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus->objectName() == QLatin1String(name);
}

// The walk starts at the widget itself, so a widget carrying the name counts as its own ancestor.
// A null widget gives false, which covers a pointer that is over none of the application's
// widgets.
bool HasAncestorNamed(const QWidget* widget, const char* name) {
  for (; widget; widget = widget->parentWidget())
    if (widget->objectName() == QLatin1String(name)) return true;
  return false;
}

// The X server takes a program's pointer moves; Wayland does not.
bool PointerCanMove() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

// --- the pointer ----------------------------------------------------------------------------

TWindowAdjustPointer::~TWindowAdjustPointer() {
  // Qt keeps override cursors on a stack, so the one pushed by Hide must be popped once, or the
  // whole application would keep a blank cursor after the pointer object is gone.
  if (hidden_) QGuiApplication::restoreOverrideCursor();
}

// In window coordinates, the same system MoveTo takes. Left of or above the window the values are
// negative.
TAdjustPoint TWindowAdjustPointer::Position() const {
  const QPoint at = window_.mapFromGlobal(QCursor::pos());
  return {at.x(), at.y()};
}

// False tells the caller that the pointer stayed where it was, so the next Position will not be
// the requested point.
bool TWindowAdjustPointer::MoveTo(TAdjustPoint point) {
  if (!PointerCanMove()) return false;
  QCursor::setPos(window_.mapToGlobal(QPoint(point.X, point.Y)));
  return true;
}

void TWindowAdjustPointer::Hide() {
  // A second Hide would push another blank cursor that the single pop in Restore leaves behind,
  // and would overwrite the saved position.
  if (hidden_) return;
  // Kept in screen coordinates, so Restore needs no mapping through the window.
  saved_ = QCursor::pos();
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  hidden_ = true;
}

void TWindowAdjustPointer::Restore() {
  if (!hidden_) return;
  QGuiApplication::restoreOverrideCursor();
  hidden_ = false;
  // Where the platform refuses pointer moves, the cursor becomes visible again at its present
  // place instead of the saved one.
  if (PointerCanMove()) QCursor::setPos(saved_);
}

TKeyStroke KeyStrokeOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  TKeyStroke stroke;
  // The Qt key alone is not enough: the keypad flag and the native scan code go along so that
  // PhysicalKey can settle on the key itself.
  stroke.key = PhysicalKey(event.key(), modifiers & Qt::KeypadModifier, event.nativeScanCode());
  if (modifiers & Qt::ShiftModifier) stroke.shift |= ssShift;
  if (modifiers & Qt::ControlModifier) stroke.shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) stroke.shift |= ssAlt;
  stroke.autoRepeat = event.isAutoRepeat();
  stroke.time = event.timestamp();
  return stroke;
}

// --- creation -------------------------------------------------------------------------------

void TfrmMorvanePhotosMain::CreateKeyRouter() {
  // The hooks are built first and moved in, but their lambdas look up keys_, preview_, zoom_ and
  // the other members only when called. The panels are dereferenced here and must already exist.
  keys_ = std::make_unique<TWindowKeys>(*this, state_, *panels_, AdjustHooks(), KeyRouterHooks(), PickerHooks(),
                                        [this] { return ParameterSliderAt(QCursor::pos()); });
  // Without tracking, Qt sends mouse moves only while a button is held, and RouteApplicationEvent
  // could not tell the slider rest that the pointer is hovering over a slider.
  for (int slider = 0; slider < kParameterSliderCount; ++slider) panels_widget_->Slider(slider)->setMouseTracking(true);

  // Builds one handler per direction. The masks panel is asked at each press, so the arrows go
  // quiet while it is shown without the actions being disabled.
  const auto arrow = [this](TArrow direction) {
    return [this, direction] {
      if (!MasksPanelVisible()) keys_->modes.Arrow(direction);
    };
  };
  AddAction("actLeftPressed", QKeySequence(Qt::Key_Left), arrow(TArrow::Left));
  AddAction("actRightPressed", QKeySequence(Qt::Key_Right), arrow(TArrow::Right));
  AddAction("actUpPressed", QKeySequence(Qt::Key_Up), arrow(TArrow::Up));
  AddAction("actDownPressed", QKeySequence(Qt::Key_Down), arrow(TArrow::Down));
  AddAction("actColorPicker", QKeySequence(Qt::Key_W), [this] { keys_->pickers.actColorPicker(); })
      ->setToolTip(QStringLiteral("Pick color to set white balance"));
  // The curves editor's pick button finds this action by the name "aPickTone" and skips a missing
  // one, so a changed name here would leave that button silent.
  AddAction("aPickTone", QKeySequence(Qt::Key_A), [this] { keys_->pickers.aPickTone(); })
      ->setToolTip(QStringLiteral("Pick a tone from the image"));
  AddAction("actTranslate", QKeySequence(Qt::CTRL | Qt::Key_T), [this] {
    if (translations_) translations_->ShowWindow();
  });

  // Two labels with the same text: lblExif2 in black lies behind lblExif in white as its shadow,
  // which keeps the text readable on light and dark pictures.
  lbl_exif2_ = new QLabel(this);
  lbl_exif2_->setObjectName(QStringLiteral("lblExif2"));
  lbl_exif_ = new QLabel(this);
  lbl_exif_->setObjectName(QStringLiteral("lblExif"));
  for (QLabel* label : {lbl_exif2_, lbl_exif_}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, label == lbl_exif_ ? Qt::white : Qt::black);
    label->setPalette(palette);
    // The labels lie over the picture, so clicks and moves must pass through them to the widget
    // below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
  }
}

TAdjustHooks TfrmMorvanePhotosMain::AdjustHooks() {
  TAdjustHooks hooks;
  hooks.ShowSliderInfo = [this](std::string_view name, int slider) {
    // The index goes straight into the slider table, so it must be a valid slider; the row
    // supplies the range shown beside the current value.
    const TSliderRow& row = kSliders[static_cast<std::size_t>(slider)];
    TfrmHUD::ShowInfo(dictionary_->Translate(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
                      panels_->SliderValue(slider), row.min, row.max);
  };
  hooks.ShowTextInfo = [this](std::string_view name, std::string_view text) {
    const auto tr = [this](std::string_view s) {
      return dictionary_->Translate(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    };
    TfrmHUD::ShowInfo(tr(name), tr(text));
  };
  hooks.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
    preview_->ScheduleEffectsRefresh(interval);
  };
  return hooks;
}

TKeyRouterHooks TfrmMorvanePhotosMain::KeyRouterHooks() {
  TKeyRouterHooks hooks;
  hooks.TypingInTextBox = [] {
    // Only these exact boxes count as typing here; the edit fields of the parameter panels are
    // reported separately by EditFieldFocused.
    for (const char* name : kTextBoxes)
      if (FocusIsNamed(name)) return true;
    return false;
  };
  hooks.ActionEnabled = [this](std::string_view name) {
    // A name with no action counts as disabled.
    const QAction* action = ShortcutAction(name);
    return action && action->isEnabled();
  };
  hooks.RunAction = [this](std::string_view name) {
    if (QAction* action = ShortcutAction(name); action && action->isEnabled()) action->trigger();
  };
  hooks.MasksPanelVisible = [this] { return MasksPanelVisible(); };
  hooks.EditFieldFocused = [this] { return panels_->EditFieldFocused(); };
  hooks.ShowHelp = [this](bool brushHelp) { ShowHelp(brushHelp); };
  hooks.HideHelp = [this] { HideHelp(); };
  hooks.OKeyDown = [this] { picture_views_->OKeyDown(); };
  hooks.GKeyDown = [this] { picture_views_->GKeyDown(); };
  hooks.QKeyDown = [this] { picture_views_->QKeyDown(); };
  hooks.QKeyUp = [this] { picture_views_->QKeyUp(); };
  hooks.OOrGKeyUp = [this] { picture_views_->OOrGKeyUp(); };
  hooks.ShowExifLabels = [this](bool shown) { ShowExifLabels(shown); };
  hooks.ShowMasksPanel = [this] { actShowMasksPanel(); };
  hooks.MasksAreDone = [this] { actMasksAreDone(); };
  hooks.CtrlDown = [this] { zoom_->CtrlDown(); };
  hooks.CtrlUp = [this] { zoom_->CtrlUp(); };
  hooks.BrushModeOn = [this] { return BrushModeOn(); };
  hooks.MasksPanelKeyDown = [this](TKey key) { MasksPanelKeyDown(key); };
  hooks.MasksPanelKeyUp = [this](TKey key) { MasksPanelKeyUp(key); };
  hooks.BrushModifierUp = [this] { BrushModifierUp(); };
  hooks.Pan = [this](TPanAction pan) { zoom_->MoveImage(pan); };
  return hooks;
}

TPickerHooks TfrmMorvanePhotosMain::PickerHooks() {
  TPickerHooks hooks;
  hooks.MasksPanelVisible = [this] { return MasksPanelVisible(); };
  hooks.AKeyDown = [this] { return IsKeyDown(TKey::A); };
  hooks.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
    preview_->ScheduleEffectsRefresh(interval);
  };
  // Puts the engines' pictures from before the effects into the view. The zoomed part is renewed
  // only in 1:1 zoom.
  hooks.ShowPicturesBeforeEffects = [this] {
    if (state_.ThreadRunning) return;  // the engines are the preview run's
    lomo_photo_->SetPicture(view_engines_->Picture(false, TEngineView::BeforeEffects));
    if (state_.PhotoZoomedIn) lomo_photo_part_->SetPicture(view_engines_->Picture(true, TEngineView::BeforeEffects));
  };
  // Both picture widgets get the cursor, so it is right whichever of them the mouse is over.
  hooks.SetPickerCursors = [this](bool colorPicker) {
    const QCursor& cursor = Cursor(colorPicker ? kColorPickerCursor : kTonePickerCursor);
    lomo_photo_->setCursor(cursor);
    lomo_photo_part_->setCursor(cursor);
  };
  // The whole photo's cursor depends on the zoom at the moment the picker ends, while the zoomed
  // part has the same one either way.
  hooks.RestorePictureCursors = [this] {
    lomo_photo_->setCursor(Cursor(state_.PhotoZoomedIn ? kGrabUpCursor : kZoomInCursor));
    lomo_photo_part_->setCursor(Cursor(kGrabUpCursor));
  };
  hooks.GreyColorPickerButton = [this] {
    // Found by object name at call time; without such a button nothing is painted.
    if (auto* button = findChild<QWidget*>(QStringLiteral("btnColorPicker"))) {
      QPalette palette = button->palette();
      palette.setColor(QPalette::Button, kPickerButtonGrey);
      button->setPalette(palette);
    }
  };
  hooks.ColorUnderMouse = [this](const TViewMouse& mouse) { return ColorUnderMouse(mouse); };
  hooks.ModesChanged = [this] { ModesChanged(); };
  hooks.SetWhiteBalance = [this](TWhiteBalance balance) {
    // Temperature and tint are set as two finished slider changes, one after the other. Both names
    // must be in the slider table, since the looked-up index is dereferenced unchecked.
    panels_->SetSliderValueFinished(*SliderIndex("gbrTemperature"), balance.Temperature);
    panels_->SetSliderValueFinished(*SliderIndex("gbrTint"), balance.Tint);
  };
  // In 1:1 zoom the zoom keeps its own handlers when the tone picker ends.
  hooks.UseZoomMouseHandlers = [this](bool on) { zoom_->SetZoomedHandlers(on || state_.PhotoZoomedIn); };
  // ToneCurve() creates its adapter on first use and gives null until both the curves model and
  // the panels exist.
  hooks.ToneCurve = [this] { return ToneCurve(); };
  return hooks;
}

// --- events ---------------------------------------------------------------------------------

bool TfrmMorvanePhotosMain::RouteApplicationEvent(QObject* watched, QEvent* event) {
  // Null for a watched object that is not a widget, such as the native window object Qt also sends
  // input events to; the cases below test for it.
  auto* widget = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // A key goes to the focused widget and then up its parents: the router takes it once,
      // where it starts. That is the focused widget, or, while the desktop has not made the
      // window active (no window manager), the control last given the focus, or the window.
      const QWidget* focus = QApplication::focusWidget();
      if (!focus || focus->window() != this) focus = focusWidget();
      const QWidget* first = focus ? focus : this;
      if (!widget || widget != first) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      if (event->type() == QEvent::KeyRelease) {
        // A release is never consumed, so the focused widget receives it as well.
        FormKeyUp(key);
        return false;
      }
      // Tab is the crop's key: it never walks the focus through the window's controls, so
      // while an edit box suspends the crop it stays in the box.
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      // FormKeyDown stands first so the router still sees Tab; with the operands swapped, the
      // short circuit would keep Tab from it.
      return FormKeyDown(key) || tab;
    }
    case QEvent::Wheel:
      // True ends delivery, so the widget under the pointer does not scroll too. Wheel events in
      // other windows are left to them.
      return widget && widget->window() == this && RouteWheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseMove:
      if (widget && widget->window() == this) {
        for (int slider = 0; slider < kParameterSliderCount; ++slider)
          if (panels_widget_->Slider(slider) == widget) keys_->rest.MouseMoveOver(slider);
      }
      return false;
    case QEvent::WindowDeactivate:
      // A key released elsewhere never comes back: nothing stays held, no mode runs on.
      if (watched == this) keys_->router.FocusLost();
      return false;
    default: return false;
  }
}

// Keys arriving before CreateKeyRouter has run are not consumed.
bool TfrmMorvanePhotosMain::FormKeyDown(const QKeyEvent* event) {
  return keys_ && keys_->router.Press(KeyStrokeOf(*event));
}

void TfrmMorvanePhotosMain::FormKeyUp(const QKeyEvent* event) {
  if (keys_) keys_->router.Release(KeyStrokeOf(*event));
}

bool TfrmMorvanePhotosMain::IsKeyDown(TKey key) const { return keys_ && keys_->router.IsKeyDown(key); }

// Describes the pointer's surroundings in a TWheelSituation, lets WheelTarget choose who gets the
// wheel, then applies the turn to that target one notch at a time.
bool TfrmMorvanePhotosMain::RouteWheel(QWheelEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const std::optional<int> slider = ParameterSliderAt(global);
  TWheelSituation situation;
  situation.templatesFocused = FocusIsNamed("flbTemplates");
  situation.masksPanelVisible = MasksPanelVisible();
  situation.ctrl = event->modifiers() & Qt::ControlModifier;
  situation.overSettingsColumn = mapFromGlobal(global).x() < kWheelColumnWidth;
  // Being over a slider is not enough: the rest must also allow it, so a scroll that merely passes
  // over a slider does not change its value.
  situation.overSteppableSlider = slider && keys_->rest.Allowed();
  situation.overMetadataGrid = HasAncestorNamed(QApplication::widgetAt(global), "grdExif");
  const TWheelTarget target = WheelTarget(situation);
  // Leaves before the notch counter is touched, so wheel movement nobody takes does not add to a
  // later turn.
  if (target == TWheelTarget::Nothing) return false;
  // The sign is the direction and the size the number of steps: -2 runs the loop twice with `up`
  // false, and 0 runs it not at all.
  const int notches = keys_->notches.Add(event->angleDelta().y());
  for (int n = 0; n < std::abs(notches); ++n) {
    const bool up = notches > 0;
    switch (target) {
      case TWheelTarget::BrushStrength: brushes_->StrengthNotch(up); break;
      case TWheelTarget::BrushSize: brushes_->SizeNotch(up); break;
      case TWheelTarget::Slider:
        // The value is read afresh on each pass, so three notches up from 10 ask for 11, 12 and
        // 13. Dereferencing `slider` relies on this target being chosen only when
        // overSteppableSlider was true.
        panels_->SetSliderValueFinished(*slider, panels_->SliderValue(*slider) + (up ? 1 : -1));
        break;
      case TWheelTarget::MetadataGrid: ScrollMetadataGrid(up ? 1 : -1); break;
      case TWheelTarget::SettingsColumn: panels_widget_->ScrollByNotch(up); break;
      case TWheelTarget::Nothing: break;
    }
  }
  // Accepted even when the turn did not yet make a whole notch, so that small movements do not
  // leak to another widget.
  event->accept();
  return true;
}

// Looks for the topmost widget at a screen position and accepts only the slider widget itself.
// Serves both the wheel and the slider rest, which asks with the current cursor position.
std::optional<int> TfrmMorvanePhotosMain::ParameterSliderAt(QPoint global) const {
  const QWidget* under = QApplication::widgetAt(global);
  if (!under || !panels_widget_) return std::nullopt;
  for (int slider = 0; slider < kParameterSliderCount; ++slider)
    if (panels_widget_->Slider(slider) == under) return slider;
  return std::nullopt;
}

// --- the pickers and the mouse adjust on the pictures -----------------------------------------

bool TfrmMorvanePhotosMain::MouseAdjustRunning() const { return keys_ && keys_->modes.MouseAdjustRunning(); }
bool TfrmMorvanePhotosMain::PickerClick(const TViewMouse& mouse) { return keys_ && keys_->pickers.Click(mouse); }
bool TfrmMorvanePhotosMain::PickerMouseDown(const TViewMouse& mouse) {
  return keys_ && keys_->pickers.MouseDown(mouse);
}
bool TfrmMorvanePhotosMain::PickerMouseMove(const TViewMouse& mouse) {
  return keys_ && keys_->pickers.MouseMove(mouse);
}

// Three outcomes: no value while a preview run is going on, black for a point off the picture,
// otherwise the colour of the image pixel under the mouse.
std::optional<TPickedColor> TfrmMorvanePhotosMain::ColorUnderMouse(const TViewMouse& mouse) const {
  // Our own shown picture, not the screen: Wayland lets no program read the screen.
  if (state_.ThreadRunning) return std::nullopt;
  // The mouse position is relative to the widget that sent it, so image and rectangle must come
  // from that same widget.
  const TPictureWidget* picture = mouse.source == TViewMouse::TSource::Part ? lomo_photo_part_ : lomo_photo_;
  const QImage& image = picture->Picture();
  const QRect rect = picture->PictureRect();
  const QPoint at(mouse.position.X, mouse.position.Y);
  // Off the picture lies the container's black.
  if (image.isNull() || rect.isEmpty() || !rect.contains(at)) return TPickedColor{};
  // The pixel the widget draws there (the picture scaled into `rect`).
  const auto scaled = [](int offset, int size, int extent) {
    // Maps an offset in the drawn rectangle to an image index: offset 150 in a 300 wide rectangle
    // over a 1200 wide image gives 150 * 1200 / 300 = 600. The product is taken in long long so
    // large pictures cannot overflow int, and the clamp keeps the index within 0 and size - 1.
    return std::clamp(static_cast<int>(static_cast<long long>(offset) * size / extent), 0, size - 1);
  };
  const int x = scaled(at.x() - rect.left(), image.width(), rect.width());
  const int y = scaled(at.y() - rect.top(), image.height(), rect.height());
  const QRgb pixel = image.pixel(x, y);
  return TPickedColor{static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                      static_cast<std::uint8_t>(qBlue(pixel))};
}

// --- the metadata labels --------------------------------------------------------------------

void TfrmMorvanePhotosMain::ShowExifLabels(bool shown) {
  if (!shown) {
    lbl_exif_->hide();
    lbl_exif2_->hide();
    return;
  }
  // PictureRect is in the photo widget's coordinates, but the labels are children of the window,
  // so the rectangle is shifted by the widget's place in it.
  const QRect shownPicture = lomo_photo_->PictureRect().translated(lomo_photo_->mapTo(this, QPoint(0, 0)));
  // The size must follow the current text before `left` is worked out from the label's width.
  lbl_exif_->adjustSize();
  // The shadow takes its text from the white label at each showing, so only lblExif has to be kept
  // up to date.
  lbl_exif2_->setText(lbl_exif_->text());
  lbl_exif2_->adjustSize();
  // A picture reaching above the window would take the labels out of sight, so a negative top
  // counts as 0: -40 gives 8, while 100 gives 108.
  const int top = shownPicture.top() < 0 ? kExifLabelMargin : shownPicture.top() + kExifLabelMargin;
  // QRect::right() is the last column inside the rectangle, hence the + 1. A picture from 100 with
  // width 800 ends at 899, so a 200 wide label starts at 900 - 200 - 8 = 692.
  const int left = shownPicture.right() + 1 - lbl_exif_->width() - kExifLabelMargin;
  lbl_exif2_->move(left + kExifShadowOffset, top + kExifShadowOffset);
  lbl_exif_->move(left, top);
  // The shadow is raised first and the white label after it; the other way round, the black text
  // would cover the white.
  lbl_exif2_->show();
  lbl_exif2_->raise();
  lbl_exif_->show();
  lbl_exif_->raise();
}

}  // namespace quintaro
