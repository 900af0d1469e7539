// The tool bar: every command of the picture within reach of the mouse, in one column
// between the settings column and the picture. Each button runs the window action of its
// command; the show-original button shows the picture before effects while the mouse is
// over it. The layout after an opening is ToolbarLayout's.

#include <QAction>
#include <QToolButton>

#include "editor/controls/pickers.h"
#include "editor/document/toolbar_layout.h"
#include "editor/window/main_window.h"
#include "editor/window/main_window_keys.h"
#include "editor/window/toolbar_widget.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The strip's top below the title strip, level with the picture's top.
constexpr int kToolbarTop = 30;

// When a button's glyph is lit.
enum class TLitWhile { Never, CropFrameShown, MasksPanelShown, ZoomedIn, ColorPicking, Hovered };

struct TToolbarButton {
  const char* button;
  const char* glyph;
  const char* action;  // none: the button has a behaviour of its own
  const char* hint;
  TLitWhile lit;
};

constexpr TToolbarButton kToolbarButtons[] = {
    {"btnLoadFile", "open", "actLoadFile", "Open", TLitWhile::Never},
    {"btnRawReload", "raw_reload", "actRawReload", "Reload using Kelvaro", TLitWhile::Never},
    {"btnUndo", "undo", "actUndo", "Undo", TLitWhile::Never},
    {"btnRedo", "redo", "actRedo", "Redo", TLitWhile::Never},
    {"btnReset", "reset", "actReset", "Reset all settings", TLitWhile::Never},
    {"btnCrop", "crop", "actCrop", "Crop and rotate the image", TLitWhile::CropFrameShown},
    {"btnTurnBrushMode", "brush", "actShowMasksPanel", "Edit masks", TLitWhile::MasksPanelShown},
    {"btnApplyRandomEffects", "dice", "actApplyRandomEffects", "Random effects", TLitWhile::Never},
    {"btnZoom", "zoom", "actPhotosMagnifyChange", "Zoom in / Zoom out", TLitWhile::ZoomedIn},
    // The picture before effects while the mouse is over it.
    {"btnShowOriginal", "original", nullptr, "Show original", TLitWhile::Hovered},
    {"btnColorPicker", "color_picker", "actColorPicker", "Pick color to set white balance", TLitWhile::ColorPicking},
};

}  // namespace

void TfrmMorvanePhotosMain::CreateToolbar() {
  toolbar_ = new TToolbarWidget(program_folder_ / "UserInterface", this);
}

void TfrmMorvanePhotosMain::CreateToolbarButtons() {
  for (const TToolbarButton& row : kToolbarButtons) {
    const QString name = QString::fromLatin1(row.button);
    std::function<bool()> lit;
    switch (row.lit) {
      case TLitWhile::Never: break;
      case TLitWhile::CropFrameShown: lit = [this] { return CropFrameShown(); }; break;
      case TLitWhile::MasksPanelShown: lit = [this] { return MasksPanelVisible(); }; break;
      case TLitWhile::ZoomedIn: lit = [this] { return state_.PhotoZoomedIn; }; break;
      case TLitWhile::ColorPicking: lit = [this] { return keys_ && keys_->pickers.ColorPickerMode(); }; break;
      case TLitWhile::Hovered: lit = [this, name] { return toolbar_->Hovered(name); }; break;
    }
    QToolButton* button = toolbar_->AddButton(name, row.glyph, TranslateText(QString::fromLatin1(row.hint)), lit);
    if (!row.action) {
      ConnectShowOriginalButton(button);
      continue;
    }
    QAction* action = Action(row.action);
    if (!action) {
      button->setEnabled(false);
      continue;
    }
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  }
}

void TfrmMorvanePhotosMain::ModesChanged() {
  if (toolbar_) toolbar_->ShowModes();
}

void TfrmMorvanePhotosMain::LayoutToolbar(bool rawPicture) {
  if (!toolbar_) return;
  const bool online = online_.IsInternetConnected && online_.IsInternetConnected();
  toolbar_->Layout(ToolbarLayout(rawPicture, online));
  toolbar_->raise();
}

void TfrmMorvanePhotosMain::PlaceToolbar(int left) {
  if (!toolbar_) return;
  toolbar_->move(left, kToolbarTop);
}

TToolbarWidget* TfrmMorvanePhotosMain::Toolbar() const { return toolbar_; }

}  // namespace quintaro
