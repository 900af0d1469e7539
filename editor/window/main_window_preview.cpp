// The main window's side of the preview loop and the second-monitor worker: it creates
// them over its engines and state, and shows what they computed.

#include <QMessageBox>

#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "editor/window/second_monitor_form.h"

namespace quintaro {

// Builds the preview loop and the second-monitor worker over their engines and joins them to the
// window through two sets of hooks. The loop hands back bitmaps for the fitted view and the detail
// part, the worker one for its own form. The two depend on each other: the loop starts the worker,
// and the worker has the loop copy the controls into the record. Both must therefore exist before
// either runs.
void TfrmMorvanePhotosMain::CreatePreviewWorkers() {
  screen_preview_engine_ = std::make_unique<TLomoPreviewEngine>(*engines_.LomoProcessor);
  detail_preview_engine_ = std::make_unique<TLomoPreviewEngine>(*engines_.DetailedPartLomoProcessor,
                                                                *engines_.LomoProcessor);
  second_monitor_preview_engine_ = std::make_unique<TLomoPreviewEngine>(*engines_.SecondMonitorLomoProcessor);
  // The hooks capture the window and look its members up when called, so StartSecondMonitor may
  // name a worker that is made only in the next statement.
  preview_ = std::make_unique<TEffectsRefreshScheduler>(
      state_, TPreviewEngines{*screen_preview_engine_, *detail_preview_engine_}, PreviewHooks(),
      tmr_refreshing_detailed_image_, tmr_waiting_animation_);
  second_monitor_worker_ =
      std::make_unique<TSecondMonitorWorker>(state_, *second_monitor_preview_engine_, SecondMonitorHooks());
  // Stopped in this order at the end, before the engines go.
  AddThreadStopper([this] { preview_->StopAndJoin(); });
  // The loop is what starts this worker, through StartSecondMonitor, so the loop's stopper is
  // added first.
  AddThreadStopper([this] { second_monitor_worker_->StopAndJoin(); });
}

TPreviewHooks TfrmMorvanePhotosMain::PreviewHooks() {
  TPreviewHooks hooks;
  hooks.ControlsToParams = [this] { ControlsToParams(); };
  hooks.CurrentSourceFileName = [this] { return PreviewSourceFileName(); };
  hooks.VisiblePart = [this] { return VisiblePart(); };
  hooks.NoEffectsWhileChanging = [this] { return settings_.NoEffectsWhileChanging(); };
  hooks.FinishEditing = [this] { actFinnishEditing(); };
  hooks.EndBrushMode = [this] { EndBrushMode(); };
  hooks.StartSecondMonitor = [this] { second_monitor_worker_->Start(); };
  hooks.RestartUndoTimer = [this] { RestartUndoTimer(); };
  hooks.RefreshHistogram = [this](const Histogram& histogram) { RefreshHistogram(histogram); };
  // Goes with ShowScreenPicture: what is prepared here for a bitmap is what Take looks for when
  // that bitmap is shown.
  hooks.PrepareScreenPicture = [this](const Bitmap* picture) { screen_pictures_.Prepare(picture); };
  hooks.ShowScreenPicture = [this](const Bitmap& picture) { ShowScreenPicture(picture); };
  hooks.ShowDetailedPartPicture = [this](const Bitmap& picture, int width, int height) {
    ShowDetailedPartPicture(picture, width, height);
  };
  hooks.WaitingIndicator.Show = [this](int step) { ShowWaitingIndicator(step); };
  hooks.WaitingIndicator.Hide = [this] { HideWaitingIndicator(); };
  return hooks;
}

TSecondMonitorHooks TfrmMorvanePhotosMain::SecondMonitorHooks() {
  TSecondMonitorHooks hooks;
  // Goes through the preview loop's CopyControlsIntoRecord, not straight to the window's
  // ControlsToParams as the loop's own hook does.
  hooks.ControlsToParams = [this] { preview_->CopyControlsIntoRecord(); };
  hooks.CurrentSourceFileName = [this] { return PreviewSourceFileName(); };
  // The form may not have been made yet; that counts as not visible.
  hooks.FormVisible = [this] { return second_monitor_ && second_monitor_->isVisible(); };
  // Read from the settings at each call, so a changed mode reaches the worker without making it
  // again.
  hooks.Settings = [this] {
    return TSecondMonitorSettings{settings_.SecondMonitorMode(),
                                  settings_.SecondMonitorCurrentEffectWhenInOneToOneMode()};
  };
  hooks.ShowPicture = [this](const Bitmap& picture) { ShowSecondMonitorPicture(picture); };
  hooks.ShowError = [this](const std::string& message) { ShowSecondMonitorFailure(message); };
  return hooks;
}

void TfrmMorvanePhotosMain::ShowScreenPicture(const Bitmap& picture) {
  // Crop mode shows the unedited picture with the geometry being tried.
  if (CropFrameShown()) return;
  // A picture made ready by Prepare is swapped in, and the image it replaces goes back to
  // screen_pictures_. When Take has none for this bitmap, the widget is given the bitmap itself.
  if (std::optional<QImage> ready = screen_pictures_.Take(picture))
    screen_pictures_.GiveBack(lomo_photo_->SwapPicture(std::move(*ready)));
  else
    lomo_photo_->SetPicture(picture);
  // Told after the new picture is in the widget and before the repaint, so the views follow the
  // picture that is about to be drawn.
  picture_views_->PhotoPictureReplaced();
  lomo_photo_->repaint();
}

// The widget is sized to the container and shown first, then put in the stacking order and given
// its picture. Showing it does not settle what lies above it, hence the stacking steps that
// follow.
void TfrmMorvanePhotosMain::ShowDetailedPartPicture(const Bitmap& picture, int containerWidth, int containerHeight) {
  lomo_photo_part_->setGeometry(0, 0, containerWidth, containerHeight);
  lomo_photo_part_->show();
  // Over the fitted picture only: a brush overlay or a mask shown over the picture stays on top.
  lomo_photo_->stackUnder(lomo_photo_part_);
  lomo_photo_part_->SetPicture(picture);
  // The navigators stay over the detail picture.
  for (QWidget* navigator : {static_cast<QWidget*>(btn_miniture_), static_cast<QWidget*>(img_miniture_)})
    if (navigator->isVisible()) navigator->raise();
  repaint();
}

void TfrmMorvanePhotosMain::ShowSecondMonitorPicture(const Bitmap& picture) {
  second_monitor_->imgSecondImage()->SetPicture(picture);
  second_monitor_->repaint();
}

void TfrmMorvanePhotosMain::ShowSecondMonitorFailure(const std::string& message) {
  // Not modal: the worker that failed does not wait for the user.
  auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), QString::fromStdString(message),
                              QMessageBox::Ok, this);
  // The box is a child of the window, so without this each closed message would stay in memory
  // until the window goes.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Returns at once; the box stays open while the program goes on.
  box->open();
}

// Also false before CreatePreviewWorkers has made the worker.
bool TfrmMorvanePhotosMain::SecondMonitorWorkerAlive() const {
  return second_monitor_worker_ && second_monitor_worker_->Alive();
}

}  // namespace quintaro
