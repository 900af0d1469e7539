// The main window's side of the masks panel: pnlMask with the brush controls, the mask
// commands and their keys, the mask views over the picture (imgMask), the clipboard, and
// the steps the key router, the wheel and undo call while the panel is shown. The logic is
// TMaskPanel's.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/brushes/lomo_brush_engine.h"
#include "editor/brushes/mask_panel.h"
#include "editor/brushes/mask_panel_widget.h"
#include "editor/preview/qt_ui_timer.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "platform/log.h"
#include "platform/qt/bitmap_qimage.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// A mask step that fails is logged (the window's error handling); the masks in memory stay.
void Logged(const char* step, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    LogLine(std::string(step) + ": " + error.what());
  }
}

// The mode buttons of the panel's toolbar and their pictures.
struct TModeButton {
  const char* action;
  const char* glyph;
};
constexpr std::array<TModeButton, kBrushCount> kModeButtons{{
    {"actLighten", "lighten"},
    {"actDarken", "darken"},
    {"actSoften", "soften"},
    {"actSharpenBrush", "sharpen"},
    {"actSaturation", "contrast"},
    {"actRedEyeRemoval", "eye"},
}};

}  // namespace

struct TWindowMasks {
  explicit TWindowMasks(TfrmMorvanePhotosMain& window)
      : w(window),
        screen(*window.engines_.LomoProcessor, *window.engines_.LomoProcessor),
        detail(*window.engines_.DetailedPartLomoProcessor, *window.engines_.LomoProcessor) {}

  TfrmMorvanePhotosMain& w;
  TLomoBrushEngine screen, detail;
  TQtUiTimer show_delay, toggle_delay, blur_delay;
  TMaskPanelWidget* widget = nullptr;
  TPictureWidget* img_mask = nullptr;
  std::unique_ptr<TMaskPanel> panel;

  TBrushPainting& Painting() const { return *w.BrushPainting(); }
  void ShowGlyphs() { widget->ShowGlyphs(Painting().ShowingMaskOn, Painting().MaskBlurModeOn); }
  void ShowControls() { w.ShowBrushSettingsFromPainting(); }

  // imgMask laid exactly over the picture shown now, showing `picture` the same way.
  void ShowOverlay(const Bitmap& picture) {
    TPictureWidget* shown = w.state_.PhotoZoomedIn ? w.lomo_photo_part_ : w.lomo_photo_;
    img_mask->setGeometry(shown->geometry());
    img_mask->SetPlacement(shown->Placement());
    if (shown->Placement() == TPictureWidget::TPlacement::Enlarged)
      img_mask->SetEnlargement(shown->EnlargedSize(), shown->EnlargedOffset());
    img_mask->SetPicture(picture);
    img_mask->show();
    img_mask->raise();
    // The brush overlay stays on top: the mouse keeps painting.
    if (auto* brush = w.image_container_->findChild<QWidget*>(QStringLiteral("imgBrush"))) brush->raise();
    img_mask->repaint();
  }

  void Copy() {
    const std::optional<Bitmap> mask = panel->MaskToCopy();
    if (mask) QApplication::clipboard()->setImage(ToQImage(*mask));
  }
  void Paste() {
    if (!Painting().IsBrushModeOn()) return;
    // Text or nothing on the clipboard gives a null image: nothing to paste.
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) return;
    panel->PasteMask(FromQImage(image));
  }
};

void TfrmMorvanePhotosMain::CreateMasksPanel() {
  masks_ = std::make_shared<TWindowMasks>(*this);
  TWindowMasks& m = *masks_;
  auto translate = [this](const QString& text) { return dictionary_->Translate(text); };
  m.widget = new TMaskPanelWidget(BrushControlsWidget(), program_folder_ / "UserInterface", translate, this);
  m.widget->setGeometry(0, 0, kMaskPanelWidth, height());
  m.widget->hide();
  m.img_mask = new TPictureWidget(image_container_);
  m.img_mask->setObjectName(QStringLiteral("imgMask"));
  m.img_mask->SetBackground(Qt::black);
  m.img_mask->hide();

  TMaskPanelHooks hooks;
  hooks.PanelShown = [&m, this](bool shown) {
    m.widget->setGeometry(0, 0, kMaskPanelWidth, height());
    m.widget->setVisible(shown);
    if (shown) m.widget->raise();
  };
  hooks.ShowOverlay = [&m](const Bitmap& picture) { m.ShowOverlay(picture); };
  hooks.HideOverlay = [&m] { m.img_mask->hide(); };
  hooks.GlyphsChanged = [&m] { m.ShowGlyphs(); };
  hooks.ControlsChanged = [&m] { m.ShowControls(); };
  hooks.StoreSwitch = [this](std::string_view name, bool on) {
    (name == "EdgeSensitiveBrush" ? brush_.EdgeSensitiveBrush : brush_.LowerBrushFlow) = on;
    settings_.SetSetting(QString::fromLatin1(name.data(), qsizetype(name.size())),
                         on ? QStringLiteral("1") : QStringLiteral("0"));
  };
  m.panel = std::make_unique<TMaskPanel>(state_, *BrushPainting(), m.screen, m.detail, m.show_delay, m.toggle_delay,
                                         m.blur_delay, hooks);

  QAction* show = AddAction("actShowMasksPanel", {}, [this] { actShowMasksPanel(); });
  show->setToolTip(translate(QStringLiteral("Edit masks")));
  QAction* done = AddAction("actMasksAreDone", {}, [this] { actMasksAreDone(); });
  QAction* clear = AddAction("actClearMask", QKeySequence(Qt::CTRL | Qt::Key_Delete),
                             [&m] { Logged("actClearMask", [&m] { m.panel->ClearMask(); }); });
  QAction* invert = AddAction("actInvertMAsk", QKeySequence(Qt::CTRL | Qt::Key_I),
                              [&m] { Logged("actInvertMAsk", [&m] { m.panel->InvertMask(); }); });
  QAction* copy = AddAction("actCopyMask", QKeySequence(Qt::CTRL | Qt::Key_C), [&m] { m.Copy(); });
  QAction* paste = AddAction("actPasteMask", QKeySequence(Qt::CTRL | Qt::Key_V),
                             [&m] { Logged("actPasteMask", [&m] { m.Paste(); }); });
  QAction* blur = AddAction("actMaskBlur", {}, [&m] { m.panel->ToggleMaskBlur(); });
  blur->setToolTip(translate(QStringLiteral("Blur mask")));
  m.widget->SetCommands(invert, copy, paste, clear, done, blur);
  for (const TModeButton& row : kModeButtons)
    if (QAction* mode = Action(row.action)) m.widget->AddModeButton(mode, row.glyph);
  m.widget->MaskToggleClicked = [&m] { m.panel->ToggleWhiteMask(); };
  m.widget->MaskToggleEntered = [&m] { m.panel->ShowMaskOverlay(); };
  m.widget->MaskToggleLeft = [&m] { m.panel->HideMaskOverlay(); };
  m.widget->WithoutMaskEntered = [&m] { m.panel->ShowWithoutMask(); };
  m.widget->WithoutMaskLeft = [&m] { m.panel->WithoutMaskEnded(); };
  m.ShowGlyphs();
}

bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return masks_ && masks_->panel->Visible(); }

void TfrmMorvanePhotosMain::actShowMasksPanel() {
  if (masks_) masks_->panel->ShowPanel();
}

void TfrmMorvanePhotosMain::MaskModeEntered() {
  if (masks_) masks_->panel->ModeEntered();
}

void TfrmMorvanePhotosMain::actMasksAreDone() {
  if (masks_) Logged("actMasksAreDone", [this] { masks_->panel->Done(); });
}

void TfrmMorvanePhotosMain::MaskUndo() {
  if (masks_) Logged("MaskUndo", [this] { masks_->panel->MaskUndo(); });
}

void TfrmMorvanePhotosMain::MaskRedo() {
  if (masks_) Logged("MaskRedo", [this] { masks_->panel->MaskRedo(); });
}

void TfrmMorvanePhotosMain::MaskBlurModeEnded() {
  if (masks_) masks_->panel->EndMaskBlurMode();
}

// A digit with the panel shown, and Ctrl + wheel: the brush strength slider.
void TfrmMorvanePhotosMain::SetBrushStrength(int strength) {
  if (!BrushPainting()) return;
  BrushPainting()->Controls().Strength = std::clamp(strength, 0, 255);
  ShowBrushSettingsFromPainting();
}

int TfrmMorvanePhotosMain::BrushStrength() const { return BrushPainting() ? BrushPainting()->Controls().Strength : 0; }

// After a wheel step over the panel: the size the wheel set, the outline, and the blurred
// mask once the steps pause.
void TfrmMorvanePhotosMain::BrushChangedByWheel() {
  if (!masks_) return;
  BrushPainting()->Controls().BrushSize = brush_.BrushSize;
  ShowBrushSettingsFromPainting();
  masks_->panel->RestartMaskBlurDelay();
}

void TfrmMorvanePhotosMain::MasksPanelKeyDown(TKey key) {
  if (masks_) Logged("MasksPanelKeyDown", [this, key] { masks_->panel->KeyDown(key); });
}

// A mode's keys (M, O, Shift, Ctrl, Alt) are the masks panel's, which has them whenever it
// is shown (MasksPanelKeyDown): none of their own without it.
void TfrmMorvanePhotosMain::BrushModeKeyDown(TKey) {}

void TfrmMorvanePhotosMain::MasksPanelKeyUp(TKey key) {
  if (masks_) Logged("MasksPanelKeyUp", [this, key] { masks_->panel->KeyUp(key); });
}

void TfrmMorvanePhotosMain::BrushModifierUp() {
  if (masks_) masks_->panel->ModifierUp();
}

}  // namespace quintaro
