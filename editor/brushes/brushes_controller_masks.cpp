// The masks panel: pnlMask with the brush controls, the mask commands and their keys, the
// mask views over the picture, the clipboard, and the steps the keys, the wheel and undo
// take while the panel is shown. The logic is TMaskPanel's.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeySequence>

#include <algorithm>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/brushes/brush_overlay_widget.h"
#include "editor/brushes/brushes_controller.h"
#include "editor/brushes/mask_panel_widget.h"
#include "editor/controls/mouse_wheel.h"
#include "platform/qt/bitmap_qimage.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

// Runs after CreateBrushes, whose controls_ goes into the panel widget and whose mode commands
// AddModeButtons looks up. The widget and the model are made before the commands and callbacks,
// because those use panel_ without a null check.
void TBrushesController::CreateMasksPanel() {
  auto translate = [this](const QString& text) { return dictionary_.Translate(text); };
  panel_widget_ = new TMaskPanelWidget(controls_, pictures_, translate, &form_);
  panel_widget_->setGeometry(0, 0, kMaskPanelWidth, form_.height());
  panel_widget_->hide();
  panel_ = std::make_unique<TMaskPanel>(state_, *painting_, screen_, detail_, show_delay_, toggle_delay_, blur_delay_,
                                        static_cast<TMaskPanelHost&>(*this));

  // The empty key sequence gives the command no shortcut.
  QAction* show = window_.AddCommand("actShowMasksPanel", {}, [this] { ShowMasksPanel(); });
  show->setToolTip(translate(QStringLiteral("Edit masks")));
  QAction* done = window_.AddCommand("actMasksAreDone", {}, [this] { MasksAreDone(); });
  QAction* clear = window_.AddCommand("actClearMask", QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                      [this] { Logged("actClearMask", [this] { panel_->ClearMask(); }); });
  QAction* invert = window_.AddCommand("actInvertMAsk", QKeySequence(Qt::CTRL | Qt::Key_I),
                                       [this] { Logged("actInvertMAsk", [this] { panel_->InvertMask(); }); });
  QAction* copy = window_.AddCommand("actCopyMask", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyMask(); });
  QAction* paste = window_.AddCommand("actPasteMask", QKeySequence(Qt::CTRL | Qt::Key_V),
                                      [this] { Logged("actPasteMask", [this] { PasteMask(); }); });
  QAction* blur = window_.AddCommand("actMaskBlur", {}, [this] { panel_->ToggleMaskBlur(); });
  blur->setToolTip(translate(QStringLiteral("Blur mask")));
  // All six arguments are QAction pointers and their order differs from the order of creation
  // above, so a swapped pair would still compile and put commands on the wrong buttons.
  panel_widget_->SetCommands(invert, copy, paste, clear, done, blur);
  AddModeButtons();
  panel_widget_->MaskToggleClicked = [this] { panel_->ToggleWhiteMask(); };
  panel_widget_->MaskToggleEntered = [this] { panel_->ShowMaskOverlay(); };
  panel_widget_->MaskToggleLeft = [this] { panel_->HideMaskOverlay(); };
  panel_widget_->WithoutMaskEntered = [this] { panel_->ShowWithoutMask(); };
  panel_widget_->WithoutMaskLeft = [this] { panel_->WithoutMaskEnded(); };
  // Sets the first state of the glyphs; later changes arrive through GlyphsChanged.
  ShowGlyphs();
}

void TBrushesController::ShowGlyphs() {
  panel_widget_->ShowGlyphs(painting_->ShowingMaskOn, painting_->MaskBlurModeOn);
}

void TBrushesController::PanelShown(bool shown) {
  // The height is taken from the form at each call, because the form may have been resized since
  // the panel was made.
  panel_widget_->setGeometry(0, 0, kMaskPanelWidth, form_.height());
  panel_widget_->setVisible(shown);
  if (shown) panel_widget_->raise();
  window_.MasksPanelShownChanged();
}

// The mask view over the picture; the brush overlay stays on top, so the mouse keeps painting.
void TBrushesController::ShowOverlay(const Bitmap& picture) { window_.ShowOverPicture(picture, overlay_); }

// Keeps brush_ in step with a switch that the panel model changed. The name must be one of the two
// switches: anything but EdgeSensitiveBrush sets LowerBrushFlow in the record, while the setting
// is written under the name as given.
void TBrushesController::StoreSwitch(std::string_view name, bool on) {
  (name == "EdgeSensitiveBrush" ? brush_.EdgeSensitiveBrush : brush_.LowerBrushFlow) = on;
  // The length is passed along because a string_view need not end in a null character.
  settings_.SetSetting(QString::fromLatin1(name.data(), qsizetype(name.size())),
                       on ? QStringLiteral("1") : QStringLiteral("0"));
}

void TBrushesController::CopyMask() {
  const std::optional<Bitmap> mask = panel_->MaskToCopy();
  // With no mask to copy, the clipboard keeps what it held.
  if (mask) QApplication::clipboard()->setImage(ToQImage(*mask));
}

void TBrushesController::PasteMask() {
  // Without a mode on, the clipboard is not even read.
  if (!painting_->IsBrushModeOn()) return;
  // Text or nothing on the clipboard gives a null image: nothing to paste.
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) return;
  panel_->PasteMask(FromQImage(image));
}

void TBrushesController::MasksAreDone() {
  Logged("actMasksAreDone", [this] { panel_->Done(); });
}

void TBrushesController::MaskUndo() {
  Logged("MaskUndo", [this] { panel_->MaskUndo(); });
}

void TBrushesController::MaskRedo() {
  Logged("MaskRedo", [this] { panel_->MaskRedo(); });
}

void TBrushesController::SetBrushStrength(int strength) {
  // This is the painting's own dab strength, not the mode's slider that the overload taking a
  // Brush moves. Zero is allowed here, while Ctrl and the wheel over the overlay stop at 1.
  painting_->Controls().Strength = std::clamp(strength, 0, 255);
  ShowControlsAndOutline();
}

// After a wheel step over the panel: the size the wheel set, the outline, and the blurred
// mask once the steps pause.
void TBrushesController::BrushChangedByWheel() {
  painting_->Controls().BrushSize = brush_.BrushSize;
  ShowControlsAndOutline();
  panel_->RestartMaskBlurDelay();
}

void TBrushesController::StrengthNotch(bool up) {
  SetBrushStrength(BrushStrengthAfterNotch(BrushStrength(), up));
  BrushChangedByWheel();
}

void TBrushesController::SizeNotch(bool up) {
  // Counts from the record, not from the painting's controls; BrushChangedByWheel then carries the
  // result over.
  brush_.BrushSize = BrushSizeAfterNotch(brush_.BrushSize, up, form_.height());
  // Only a step down is written. A size reached by stepping up lives in memory, and
  // RestoreSettings would replace it with the stored one unless a later store saves it.
  if (!up) settings_.SetSetting(QStringLiteral("BrushSize"), QString::number(brush_.BrushSize));
  BrushChangedByWheel();
}

// The key steps run inside Logged, so a std::exception from a mask operation ends in the log
// instead of leaving the key handler.
void TBrushesController::MasksPanelKeyDown(TKey key) {
  Logged("MasksPanelKeyDown", [this, key] { panel_->KeyDown(key); });
}

void TBrushesController::MasksPanelKeyUp(TKey key) {
  Logged("MasksPanelKeyUp", [this, key] { panel_->KeyUp(key); });
}

}  // namespace quintaro
