// The window's side of cropping, rotating, straightening and the lens: the commands, and
// the steps crop mode asks of the window. The feature itself is the crop controller's
// (editor/crop).

#include "editor/crop/crop_controller.h"
#include "editor/crop/rotate_crop_panel_widget.h"
#include "editor/preview/cursor_table.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The right and bottom edges are left plus width and top plus height, since QRect's own right()
// and bottom() are one less: a rectangle at 10 with width 100 gives 110, not 109.
TViewRect ViewRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

// The actions come first because the controller takes them in its constructor. Their handlers use
// crop_, which is still empty at that point, but read it only when triggered. The panels, the undo
// history, the dictionary and the image container are dereferenced here, so they must exist before
// this call.
void TfrmMorvanePhotosMain::CreateCropNodes() {
  QAction* cropNow = AddAction("actCropNow", {}, [this] { crop_->actCropNow(); });
  cropNow->setText(TranslateText(QStringLiteral("Crop")));
  QAction* crop = AddAction("actCrop", QKeySequence(Qt::Key_Tab), [this] { crop_->actCrop(); });
  crop->setText(TranslateText(QStringLiteral("Crop")));
  crop->setToolTip(TranslateText(QStringLiteral("Crop and rotate the image")));
  QAction* straighten =
      AddAction("actImageStraightenModeSwitch", {}, [this] { crop_->actImageStraightenModeSwitch(); });
  straighten->setText(TranslateText(QStringLiteral("Straighten")));
  QAction* right = AddAction("actRotateRight", QKeySequence(Qt::CTRL | Qt::Key_Period), [this] { crop_->RotateRight(); });
  right->setText(TranslateText(QStringLiteral("Rotate right")));
  right->setToolTip(right->text());
  QAction* left = AddAction("actRotateLeft", QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] { crop_->RotateLeft(); });
  left->setText(TranslateText(QStringLiteral("Rotate left")));
  left->setToolTip(left->text());
  AddAction("actResetWithCropAndRotation", QKeySequence(Qt::CTRL | Qt::Key_R),
            [this] { crop_->actResetWithCropAndRotation(); });

  // The controller reaches the window through this interface, which the methods further down
  // implement.
  TCropHost& host = *this;
  crop_ = std::make_unique<TCropController>(
      host, state_, engines_, *panels_, *undo_, *dictionary_,
      TCropPlaces{*this, *image_container_, program_folder_ / "UserInterface"}, cropNow,
      std::array<QAction*, 4>{crop, straighten, right, left});
  // The panel comes into being with the controller, so its controls get their pictures in a pass
  // of their own.
  ApplySkinPictures(crop_->Panel());
  crop_->Panel()->ShareRotationSliderLook();
}

// False until CreateCropNodes has run; the film roll's pop-up check asks this on its timer.
bool TfrmMorvanePhotosMain::CropFrameShown() const { return crop_ && crop_->FrameShown(); }

void TfrmMorvanePhotosMain::CropModeChanged() { ModesChanged(); }

// --- what crop mode asks of the window ---

const Bitmap* TfrmMorvanePhotosMain::CropSourcePicture() const {
  // Points at the loader's picture rather than at a copy, and is null while there is no loader.
  return loader_ ? &loader_->OriginalResizedToScreenSize() : nullptr;
}

bool TfrmMorvanePhotosMain::CropLockedOut() const { return MasksPanelVisible(); }

std::optional<TEngineAccess> TfrmMorvanePhotosMain::LeaseEnginesForCrop() { return TakePreviewEngines(); }

void TfrmMorvanePhotosMain::EndBrushModeForCrop() { EndBrushMode(); }

// The same command that the zoom button and the percentage label run.
void TfrmMorvanePhotosMain::LeaveZoomForCrop() { actPhotosMagnifyChangeExecute(); }

void TfrmMorvanePhotosMain::SaveCropHistory(const TEditHistory& history) { SaveUndoHistory(history); }

void TfrmMorvanePhotosMain::ShowCropMessage(const QString& message) { ShowInformation(message); }

// The crop commands' own openings keep their crop mode and straighten tool.
void TfrmMorvanePhotosMain::ReopenAfterCrop(const std::filesystem::path& fileName, std::function<void()> then) {
  // Without a loader nothing is reopened, but the continuation still runs so that the caller's
  // remaining steps are not lost. An empty one is allowed.
  if (loader_) {
    loader_->ReopenWithNewGeometry(fileName, std::move(then));
  } else if (then) {
    then();
  }
}

void TfrmMorvanePhotosMain::ResetControlsForCrop() {
  // The panels are reset before the parameters are taken from the controls; the other way round,
  // the parameters would keep the old values.
  ResetAllPanels();
  ControlsToParams();
}

void TfrmMorvanePhotosMain::ShowEffectsAfterCrop() { preview_->RunEffectsInline(); }

void TfrmMorvanePhotosMain::RefreshEffectsAfterCrop(std::chrono::milliseconds delay) {
  preview_->ScheduleEffectsRefresh(delay);
}

void TfrmMorvanePhotosMain::ShowHistogramBesideCrop(bool shown) { img_histogram_->setVisible(shown); }

const QCursor& TfrmMorvanePhotosMain::StraightenCursor() const { return Cursor(kStraightenCursor); }

void TfrmMorvanePhotosMain::ShowCropPicture(const Bitmap& picture, bool repaintNow) {
  lomo_photo_->SetPicture(picture);
  // repaint() draws at once, while an ordinary update would wait for the event loop.
  if (repaintNow) lomo_photo_->repaint();
}

TViewRect TfrmMorvanePhotosMain::CropPhotoPlace() const { return ViewRect(lomo_photo_->geometry()); }

TViewRect TfrmMorvanePhotosMain::CropPictureRect() const {
  // Shifted by the widget's position, so that the result is in the parent's coordinates, like
  // CropPhotoPlace.
  return ViewRect(lomo_photo_->PictureRect().translated(lomo_photo_->pos()));
}

}  // namespace quintaro
