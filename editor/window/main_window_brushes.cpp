// The window's side of the brush modes and the masks panel: it builds the controller and
// imgMask, answers the controller's calls from the views and the preview loop, and forwards
// the steps other features call. The logic is the controller's (editor/brushes).

#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"

namespace quintaro {

// Needs image_container_, panels_ and dictionary_ to exist already, since all three are
// dereferenced here. ShowOverPicture and HideOverPicture use img_mask_ unchecked, so they may be
// called only after this step.
void TfrmMorvanePhotosMain::CreateBrushBitmaps() {
  // The cast has to be made here: TBrushesWindow is a private base, so make_unique could not do
  // the conversion itself.
  brushes_ = std::make_unique<TBrushesController>(static_cast<TBrushesWindow&>(*this), *this, *image_container_,
                                                  state_, engines_, *panels_, settings_, *dictionary_, *clock_,
                                                  program_folder_ / "UserInterface");
  // The container is the Qt parent and deletes the widget, so img_mask_ stays a plain pointer.
  img_mask_ = new TPictureWidget(image_container_);
  img_mask_->setObjectName(QStringLiteral("imgMask"));
  img_mask_->SetBackground(Qt::black);
  // Without an explicit hide, a child made before its parent is shown would appear together with
  // it.
  img_mask_->hide();
}

// --- what the controller asks of the window ----------------------------------------------

QAction* TfrmMorvanePhotosMain::AddCommand(std::string_view name, const QKeySequence& shortcut,
                                           std::function<void()> handler) {
  // Going through AddAction means a brush command also ends a pending edit in an edit box before
  // its handler runs.
  return AddAction(name, shortcut, std::move(handler));
}

QAction* TfrmMorvanePhotosMain::Command(std::string_view name) const { return Action(name); }

void TfrmMorvanePhotosMain::ApplySkin(QWidget* root) { ApplySkinPictures(root); }

std::optional<TEngineAccess> TfrmMorvanePhotosMain::LeasePreviewEngines() { return TakePreviewEngines(); }

void TfrmMorvanePhotosMain::RunEffectsInline() { preview_->RunEffectsInline(); }

bool TfrmMorvanePhotosMain::MinitureAreaMoved() { return zoom_->MinitureAreaMoved(); }

TViewRect TfrmMorvanePhotosMain::VisiblePartRectInResult() { return zoom_->VisiblePartRectInResult(); }

// At 1:1 zoom the detail widget takes the picture, otherwise the fitted one. repaint draws before
// returning, whereas update would wait for the event loop.
void TfrmMorvanePhotosMain::ShowPicture(const Bitmap& picture) {
  TPictureWidget* shown = state_.PhotoZoomedIn ? lomo_photo_part_ : lomo_photo_;
  shown->SetPicture(picture);
  shown->repaint();
}

// PictureRect is relative to the widget, so adding the widget's position gives its parent's
// coordinates: a picture at (10, 0) in a widget at (200, 50) is reported at (210, 50), its size
// unchanged.
QRect TfrmMorvanePhotosMain::FittedPictureShown() const {
  return lomo_photo_->PictureRect().translated(lomo_photo_->pos());
}

QSize TfrmMorvanePhotosMain::FittedPictureControlSize() const { return lomo_photo_->size(); }

void TfrmMorvanePhotosMain::ShowNavigatorButton(bool visible) {
  // In the fitted view the button is hidden even when true is passed.
  if (btn_miniture_) btn_miniture_->setVisible(visible && state_.PhotoZoomedIn);
}

// imgMask laid exactly over the picture shown now, showing `picture` the same way.
void TfrmMorvanePhotosMain::ShowOverPicture(const Bitmap& picture, QWidget* onTop) {
  TPictureWidget* shown = state_.PhotoZoomedIn ? lomo_photo_part_ : lomo_photo_;
  img_mask_->setGeometry(shown->geometry());
  img_mask_->SetPlacement(shown->Placement());
  // Size and offset of the enlargement are copied only for the placement that uses them.
  if (shown->Placement() == TPictureWidget::TPlacement::Enlarged)
    img_mask_->SetEnlargement(shown->EnlargedSize(), shown->EnlargedOffset());
  img_mask_->SetPicture(picture);
  img_mask_->show();
  img_mask_->raise();
  // Must follow the raise of imgMask, which would otherwise cover this widget.
  if (onTop) onTop->raise();
  img_mask_->repaint();
}

void TfrmMorvanePhotosMain::HideOverPicture() { img_mask_->hide(); }

// --- the steps other features call ---------------------------------------------------------

TBrushPainting* TfrmMorvanePhotosMain::BrushPainting() const { return brushes_ ? &brushes_->Painting() : nullptr; }

// brushes_ is null until the controller is fully built, so a call before that, here and in the
// forwards below, does nothing or reports modes and panel as off.
void TfrmMorvanePhotosMain::ToggleBrushMode(Brush mode) {
  if (brushes_) brushes_->ToggleBrushMode(mode);
}

void TfrmMorvanePhotosMain::EndBrushMode() {
  if (brushes_) brushes_->EndBrushMode();
}

bool TfrmMorvanePhotosMain::BrushModeOn() const { return brushes_ && brushes_->BrushModeOn(); }

std::array<bool, kBrushCount> TfrmMorvanePhotosMain::BrushModesOn() const {
  // The empty braces set every element to false.
  return brushes_ ? brushes_->BrushModesOn() : std::array<bool, kBrushCount>{};
}

void TfrmMorvanePhotosMain::HandMasksToDetailEngine() {
  if (brushes_) brushes_->HandMasksToDetailEngine();
}

bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return brushes_ && brushes_->MasksPanelVisible(); }

// The masks panel counts as a mode here, so the tool bar's glyphs are brought up to date.
void TfrmMorvanePhotosMain::MasksPanelShownChanged() { ModesChanged(); }

void TfrmMorvanePhotosMain::actShowMasksPanel() {
  if (brushes_) brushes_->ShowMasksPanel();
}

void TfrmMorvanePhotosMain::actMasksAreDone() {
  if (brushes_) brushes_->MasksAreDone();
}

void TfrmMorvanePhotosMain::MaskUndo() {
  if (brushes_) brushes_->MaskUndo();
}

void TfrmMorvanePhotosMain::MaskRedo() {
  if (brushes_) brushes_->MaskRedo();
}

void TfrmMorvanePhotosMain::SetBrushStrength(int strength) {
  if (brushes_) brushes_->SetBrushStrength(strength);
}

void TfrmMorvanePhotosMain::MasksPanelKeyDown(TKey key) {
  if (brushes_) brushes_->MasksPanelKeyDown(key);
}

void TfrmMorvanePhotosMain::MasksPanelKeyUp(TKey key) {
  if (brushes_) brushes_->MasksPanelKeyUp(key);
}

void TfrmMorvanePhotosMain::BrushModifierUp() {
  if (brushes_) brushes_->ModifierUp();
}

}  // namespace quintaro
