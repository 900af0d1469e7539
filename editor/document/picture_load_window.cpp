/*
 * Carries out the steps of an opening on the editor around it: pictures and geometry go to the
 * engines, the record to the state and the panels, numbers to edit boxes found by object name, and
 * the rest to the window's own calls. The loader decides the order and takes the engines before it
 * hands them anything. Between calls only the hourglass flag is remembered here.
 */
#include "editor/document/picture_load_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "editor/curves/curves_model.h"
#include "editor/history/undo_history.h"
#include "editor/metadata/metadata_controller.h"
#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/engine_guard.h"
#include "editor/preview/preview_wait.h"
#include "editor/preview/view_zoom.h"
#include "editor/session/editor_engines.h"
#include "editor/session/held_input.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

void SetEditText(const QWidget* root, const char* name, const QString& text) {
  // A box the window does not have is passed over silently.
  if (auto* box = root->findChild<QLineEdit*>(QString::fromLatin1(name))) box->setText(text);
}

}  // namespace

// Only references and plain pointers are kept, so everything passed in, the parts included, must
// outlive this object.
TWindowPictureLoad::TWindowPictureLoad(QWidget& window, TOpeningWindowCalls& calls, TEditorState& state,
                                       TEditorEngines& engines, Clock& clock, TUndoHistory& undo, TParts parts)
    : window_(window),
      calls_(calls),
      state_(state),
      engines_(engines),
      clock_(clock),
      undo_(undo),
      parts_(parts) {}

// A window that goes while a picture is read leaves no hourglass behind it.
TWindowPictureLoad::~TWindowPictureLoad() { SetHourglass(false); }

std::optional<TEngineAccess> TWindowPictureLoad::TakeEngines(bool wait) {
  // Without `wait` the step count is 0: the arrival of a full-size picture asks this way and tries
  // again later instead of holding up the UI thread. An empty result means the engines were not
  // obtained.
  return TakeEditorEngines(engines_, [this] { return calls_.WorkersBusy(); }, clock_, wait ? kUiEngineWait.steps : 0);
}
// Not modal: an opening never waits in an event loop of its own, where another opening
// (the film roll, the stepping timer) could start.
void TWindowPictureLoad::ShowMessage(const QString& text, const QString& caption) {
  auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, &window_);
  // open() returns at once, so the box outlives this call; it deletes itself when closed, or goes
  // with its parent window.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}
void TWindowPictureLoad::ShowInformation(const QString& text) { calls_.ShowInformation(text); }
void TWindowPictureLoad::SetHourglass(bool on) {
  // Qt keeps override cursors on a stack, one restore for each set. A background reading turns the
  // hourglass on and the opening after it does so again; without this test the single restore
  // would leave one hourglass behind.
  if (on == hourglass_) return;
  hourglass_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}
TScreenBox TWindowPictureLoad::ScreenBox() const { return ScreenBoxOfWindow(window_.width(), window_.height()); }
void TWindowPictureLoad::HandGeometryToEngines(double rotationAngle, PercentRect crop) {
  // The three engines get the same angle and crop, so the main view, the detail view and the
  // second monitor agree on the geometry.
  for (TLomoProcessor* engine : {engines_.LomoProcessor.get(), engines_.DetailedPartLomoProcessor.get(),
                                 engines_.SecondMonitorLomoProcessor.get()}) {
    UiEngine(*engine).SetRotationAngle(rotationAngle);
    UiEngine(*engine).SetGeneralCrop(crop);
  }
  UiEngine(*engines_.LomoProcessor).SetSecondLayerFileName({});
}
PercentRect TWindowPictureLoad::ScreenEngineGeneralCrop() const { return UiEngine(*engines_.LomoProcessor).GetGeneralCrop(); }
void TWindowPictureLoad::PrepairImage(const Bitmap& screenImage) { UiEngine(*engines_.LomoProcessor).PrepairImage(screenImage); }
void TWindowPictureLoad::SetBaseImageFull(const Bitmap& picture) {
  UiEngine(*engines_.LomoProcessor).SetBaseImageFull(picture);
  if (parts_.zoom) parts_.zoom->RawFullSizeArrived();
}
// The window is the timer's context: once it is destroyed the step is dropped. A full-size picture
// that finds the engines busy comes back this way every 100 ms.
void TWindowPictureLoad::RetryLater(std::function<void()> step) { QTimer::singleShot(100, &window_, std::move(step)); }
void TWindowPictureLoad::ShowCropBoxes(PercentRect crop) {
  // Three digits fit the narrow boxes ("10.2", "8.98", "100"); the crop itself keeps more.
  const QLocale locale = QLocale::system();
  // With 'g' the 3 counts significant digits, not decimals: 33.333 is shown as 33.3 and 0.01234 as
  // 0.0123.
  const auto percent = [&locale](double value) { return locale.toString(value, 'g', 3); };
  SetEditText(&window_, "edtCropLeft", percent(crop.left));
  SetEditText(&window_, "edtCropRight", percent(crop.right));
  SetEditText(&window_, "edtCropTop", percent(crop.top));
  SetEditText(&window_, "edtCropBottom", percent(crop.bottom));
}
// The record is read back from the freshly reset controls, so the two agree; the loader starts the
// new undo history with the copy returned.
TLomoProcessorParamsV2 TWindowPictureLoad::ResetControls() {
  calls_.ResetAllPanels();
  calls_.ControlsToParams();
  return state_.LomoProcessorParams;
}
void TWindowPictureLoad::ShowRecord(const TLomoProcessorParamsV2& record) {
  // Stored first, since ParamsToControls takes the record from the state. The curves come last
  // because their model draws its nodes and picture from the lists the controls hold.
  state_.LomoProcessorParams = record;
  calls_.ParamsToControls();
  if (parts_.curves) parts_.curves->RefreshCurves();
}
void TWindowPictureLoad::ResetUndoHistory(const TLomoProcessorParamsV2& record) { undo_.StartNew(record); }
void TWindowPictureLoad::RestoreUndoHistory(const TEditHistory& history) { undo_.Assign(history.records); }
void TWindowPictureLoad::FitView() {
  if (!parts_.zoom) return;
  parts_.zoom->FitView();
  parts_.zoom->ClearPriorPosition();
}
void TWindowPictureLoad::ScheduleEffectsRefresh() {
  if (parts_.preview) parts_.preview->ScheduleEffectsRefresh(kEffectsRefreshInterval);
}
void TWindowPictureLoad::ShowGeometry(const TEditGeometry& geometry) {
  const QLocale user = QLocale::system();
  // Two decimals in the user's notation: 1.5 is shown as 1.50, or as 1,50 where the comma is the
  // decimal sign.
  SetEditText(&window_, "edtRotationAngle", user.toString(geometry.RotationAngle, 'f', 2));
  SetEditText(&window_, "edtLensDistortion", user.toString(geometry.LensDistortion, 'f', 2));
  SetEditText(&window_, "edtPerspectiveCorrection", QString::number(geometry.PerspectiveCorrection));
}
void TWindowPictureLoad::ShowMetadata(const fs::path&, const fs::path& metadataSource) {
  if (parts_.metadata) parts_.metadata->ShowPicture(metadataSource);
}
void TWindowPictureLoad::LayoutToolbar(bool rawPicture) { calls_.LayoutToolbar(rawPicture); }
void TWindowPictureLoad::RefreshFilmRoll() { calls_.RefreshFilmRoll(); }
void TWindowPictureLoad::FlushPendingHistory() { undo_.FlushPendingPush(); }
// Closing is asked at the release, not at the hold, because the window may begin to close while a
// picture is being read.
void TWindowPictureLoad::HoldInput(bool on) {
  if (!parts_.heldInput) return;
  if (on)
    parts_.heldInput->Hold();
  else
    parts_.heldInput->Release(!calls_.Closing());  // a closing window takes no more input
}
bool TWindowPictureLoad::Closing() const { return calls_.Closing(); }
void TWindowPictureLoad::LeaveCropModeForOpening() { calls_.LeaveCropModeForOpening(); }
// Even with no delay the step runs from the event loop, after the current call has returned. The
// loader relies on this to open a picture outside the worker's finishing step.
void TWindowPictureLoad::RunSoon(std::function<void()> step) { QTimer::singleShot(0, &window_, std::move(step)); }

}  // namespace quintaro
