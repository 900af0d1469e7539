/*
 * Runs crop mode, the straighten tool and the quarter turns for the open picture. While crop mode
 * is on, the frame works on session_ and the three sliders on the rotation, lens and perspective
 * values named during_crop; actCropNow takes the frame and the sliders over into state_.Geometry.
 * Each change that is kept follows one order: copy the old geometry, change the state,
 * SaveHistory, then Reload. Commands that touch the engines first take a lease from the host and
 * give it back before the picture is opened again.
 */
#include "editor/crop/crop_controller.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/controls/parameter_panels.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/crop/crop_frame_widget.h"
#include "editor/crop/rotate_crop_panel_widget.h"
#include "editor/crop/rotation_model.h"
#include "editor/crop/straighten_overlay_widget.h"
#include "editor/history/undo_history.h"
#include "editor/session/editor_engines.h"
#include "editor/session/editor_state.h"
#include "engine/geometry/transform.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/files/file_operations.h"
#include "services/sidecars/brush_mask_carry.h"
#include "services/sidecars/edit_history.h"
#include "services/sidecars/prepared_copy.h"

namespace quintaro {

namespace {

constexpr int kCropDataDelayMs = 500;
// The crop panel starts under the title strip.
constexpr int kCropPanelTop = 20;

char UserDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  // The caption takes a single char, so a separator that is longer or outside ASCII becomes a
  // point.
  return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
}

}  // namespace

TCropController::TCropController(TCropHost& host, TEditorState& state, TEditorEngines& engines,
                                 TParameterPanels& panels, TUndoHistory& undo, TranslationDictionary& dictionary,
                                 TCropPlaces places, QAction* cropNow, const std::array<QAction*, 4>& tools)
    : host_(host),
      state_(state),
      engines_(engines),
      panels_(panels),
      undo_(undo),
      dictionary_(dictionary),
      window_(places.window),
      picture_area_(places.pictureArea) {
  // UpdateCropFrame restarts this timer at every change of the frame, so the boxes are filled
  // once, after the last one.
  crop_data_timer_.setSingleShot(true);
  QObject::connect(&crop_data_timer_, &QTimer::timeout, &window_, [this] { ShowCropData(); });

  frame_ = new TCropFrameWidget(*this, &picture_area_);
  frame_->hide();
  straighten_ = new TStraightenOverlayWidget(*this, &picture_area_);
  straighten_->hide();
  panel_ = new TRotateCropPanelWidget(*this, cropNow, tools, places.pictures, &window_);
  panel_->move(0, kCropPanelTop);
  panel_->hide();
}

TCropController::~TCropController() {
  // The widgets report to this controller: they go with it.
  delete panel_.data();
  delete straighten_.data();
  delete frame_.data();
}

QString TCropController::Tr(const char* text) const { return dictionary_.Translate(QString::fromUtf8(text)); }

// isHidden() asks only about the widget's own state, so crop mode still counts as on while a
// parent window is hidden; isVisible() would then say no.
bool TCropController::FrameShown() const { return frame_ && !frame_->isHidden(); }

bool TCropController::StraightenOn() const { return straighten_ && !straighten_->isHidden(); }

TRotateCropPanelWidget* TCropController::Panel() const { return panel_; }

bool TCropController::CommandAllowed() const {
  return state_.PictureLoaded() && !host_.CropLockedOut() && host_.CropSourcePicture();
}

// The host's pointer is dereferenced unchecked, so callers must first have passed CommandAllowed
// or tested CropSourcePicture themselves.
const Bitmap& TCropController::Original() const { return *host_.CropSourcePicture(); }

void TCropController::SetBoxText(const char* name, const QString& text) const {
  if (auto* box = window_.findChild<QLineEdit*>(QString::fromLatin1(name))) box->setText(text);
}

// An edit still waiting for the undo timer goes with the geometry.
void TCropController::SaveHistory() {
  undo_.FlushPendingPush();
  host_.SaveCropHistory(undo_.History());
}

// Opens the picture again with the geometry `before` changed into the state's: the painted
// masks go into the new picture's frame first. A RAW or OpenEXR picture is opened again
// under its own name (its working JPEG is found, not made again): opened as its working JPEG
// it would lose its RAW command, its metadata and its folder, and the next start would open
// the working JPEG. Only a source that has gone meanwhile leaves the working JPEG to open.
// `then` runs once the picture is open.
void TCropController::Reload(const TEditGeometry& before, std::function<void()> then) {
  const std::filesystem::path file = state_.sFileName;
  std::error_code missing;
  // With the error code argument a failed check counts as "not a regular file" instead of
  // throwing, and the working file is opened.
  const std::filesystem::path opened =
      std::filesystem::is_regular_file(state_.OpenedFile(), missing) ? state_.OpenedFile() : file;
  try {
    // A failure here is logged and shown but does not stop the reload: the callers have already
    // changed the geometry and saved it, so the picture must still be opened with it.
    CarryBrushMasks(file, before, state_.Geometry);
  } catch (const std::exception& failure) {
    const std::string message = std::string("The brush masks could not follow the new geometry: ") + failure.what();
    LogLine(message);
    host_.ShowCropMessage(QString::fromStdString(message));
  }
  host_.ReopenAfterCrop(opened, std::move(then));
}

// --- crop mode ---

void TCropController::actCrop() {
  if (!CommandAllowed()) return;
  host_.EndBrushModeForCrop();
  // A zoomed picture only leaves the zoom here; the command returns without opening the frame.
  if (state_.PhotoZoomedIn) {
    host_.LeaveZoomForCrop();
    return;
  }
  if (FrameShown()) {
    HideFrame();
    HidePanel();
    // Nothing stored: the picture with its effects again.
    host_.ShowEffectsAfterCrop();
    return;
  }
  if (Original().Empty()) return;
  // No refresh and no hiding of the panel: the crop picture and ShowPanel follow below.
  if (StraightenOn()) SetStraighten(false, false);
  std::optional<TEngineAccess> access = LogIfRefused(host_.LeaseEnginesForCrop(), "Crop");
  if (!access) return;
  const PercentRect stored = UiEngine(*engines_.LomoProcessor).GetGeneralCrop();
  // The lease is needed only to read the stored crop and ends before the host draws.
  access.reset();
  host_.ShowCropPicture(Original(), false);
  // Kept for the whole of crop mode: the caption, the pixel boxes and the final crop all convert
  // the frame with this size, so they agree with each other.
  size_before_rotate_and_crop_ = FileSizeAsDisplayed();
  const TViewRect R = host_.CropPictureRect();
  if (R.Empty()) return;
  frame_->setGeometry(picture_area_.rect());
  session_.Start(CropFrameOverPicture(stored, R), R, host_.CropPhotoPlace(), picture_area_.height(),
                 panels_.State().CropProportions);
  // The trial values start from the stored geometry and must be set before RefreshRotationControls
  // copies them to the sliders.
  rotation_during_crop_ = state_.Geometry.RotationAngle;
  lens_during_crop_ = state_.Geometry.LensDistortion;
  perspective_during_crop_ = state_.Geometry.PerspectiveCorrection;
  // The frame has to be shown before RefreshRotationControls runs, because RotationPreview draws
  // the turned picture only while FrameShown() is true. Otherwise a stored rotation would be
  // missing when crop mode opens.
  frame_->show();
  frame_->raise();
  host_.CropModeChanged();
  panel_->SelectProportion(session_.Proportions());
  UpdateCropFrame();
  RefreshRotationControls();
  ShowPanel();
}

// The crop panel covers the settings column, the histogram included, while crop mode or the
// straighten tool is on.
void TCropController::ShowPanel() {
  panel_->setGeometry(0, kCropPanelTop, kRotateAndCropPanelWidth,
                      std::max(panel_->height(), window_.height() - kCropPanelTop));
  host_.ShowHistogramBesideCrop(false);
  panel_->show();
  panel_->raise();
  ShowToolGlyphs();
}

void TCropController::HidePanel() {
  panel_->hide();
  host_.ShowHistogramBesideCrop(true);
  ShowToolGlyphs();
}

void TCropController::ShowToolGlyphs() { panel_->ShowToolGlyphs(FrameShown(), StraightenOn()); }

// The working file's size the way the picture is displayed.
TViewSize TCropController::FileSizeAsDisplayed() const {
  // When the file cannot be read, the size of the picture in memory is used, so crop mode can
  // still open; the captions then count that picture's pixels.
  try {
    const PictureSize size = TFileOperations::GetImageSize(state_.sFileName);
    const int exif = TFileOperations::GetRotationAngleFromExifData(state_.sFileName);
    return DisplayedFileSize({size.width, size.height}, exif, state_.Geometry.OrientationCorectionAngle);
  } catch (const std::exception& failure) {
    LogLine(failure.what());
    return {Original().Width(), Original().Height()};
  }
}

// Stores nothing and leaves the panel open. The straighten tool relies on that, while the other
// callers hide the panel themselves.
void TCropController::HideFrame() {
  if (frame_) frame_->hide();
  host_.CropModeChanged();
  crop_data_timer_.stop();
  if (panel_) ShowToolGlyphs();
}

// The size label at once, the pixel boxes once the frame rests.
void TCropController::UpdateCropFrame() {
  const TViewSize file = size_before_rotate_and_crop_;
  const TCropPixelSize size = CropPixelSize(session_.PercentCrop(file), file);
  const auto translate = [this](const std::string& text) { return Tr(text.c_str()).toStdString(); };
  frame_->SetSizeCaption(QString::fromStdString(CropSizeCaption(size, translate, UserDecimalSeparator())));
  frame_->Refresh();
  // Starting a running QTimer begins its wait again, so a drag keeps putting off the boxes.
  crop_data_timer_.start(kCropDataDelayMs);
}

void TCropController::ShowCropData() {
  if (!FrameShown()) return;
  const TViewSize file = size_before_rotate_and_crop_;
  const TCropPixelBoxes boxes = CropPixelBoxes(session_.PercentCrop(file), file);
  SetBoxText("edtCropLeft", QString::number(boxes.left));
  SetBoxText("edtCropRight", QString::number(boxes.right));
  SetBoxText("edtCropTop", QString::number(boxes.top));
  SetBoxText("edtCropBottom", QString::number(boxes.bottom));
}

void TCropController::ChooseProportions(TCropProportions proportions) {
  panels_.SetCropProportions(proportions);
  panel_->SelectProportion(proportions);
  // Without a frame the choice is still kept in the panels' state, from which actCrop starts its
  // next session.
  if (!FrameShown()) return;
  session_.SetProportions(proportions);
  UpdateCropFrame();
}

void TCropController::actCropNow() {
  if (!CommandAllowed() || !FrameShown()) return;
  // A preview run reads and writes the engines' crop: it ends before they take the new one.
  std::optional<TEngineAccess> access = LogIfRefused(host_.LeaseEnginesForCrop(), "Crop");
  if (!access) return;
  const PercentRect crop = session_.PercentCrop(size_before_rotate_and_crop_);
  for (TLomoProcessor* engine : {engines_.LomoProcessor.get(), engines_.DetailedPartLomoProcessor.get(),
                                 engines_.SecondMonitorLomoProcessor.get()})
    UiEngine(*engine).SetGeneralCrop(crop);
  // Copied before the first change, because Reload needs the old geometry to carry the brush masks
  // over. The reference below writes straight into the state, so a copy taken later would already
  // hold the new crop.
  const TEditGeometry before = state_.Geometry;
  TEditGeometry& geometry = state_.Geometry;
  geometry.CropRectangle = crop;
  HideFrame();
  // The slider counts whole steps, kRotationStepsPerDegree to a degree; the cast to double keeps
  // the fraction of a degree.
  geometry.RotationAngle = static_cast<double>(panel_->Value(TRotateCropPanelWidget::Rotation)) / kRotationStepsPerDegree;
  geometry.LensDistortion = panel_->Value(TRotateCropPanelWidget::Lens);
  geometry.PerspectiveCorrection = panel_->Value(TRotateCropPanelWidget::Perspective);
  UiEngine(*engines_.LomoProcessor).SetForceFullReload();
  UiEngine(*engines_.DetailedPartLomoProcessor).SetForceFullReload();
  access.reset();
  // Saved before Reload, which hands control to the host: no step after it would write the
  // history.
  SaveHistory();
  HidePanel();
  Reload(before);
}

void TCropController::actResetWithCropAndRotation() {
  if (!CommandAllowed()) return;
  std::optional<TEngineAccess> access = LogIfRefused(host_.LeaseEnginesForCrop(), "Reset");
  if (!access) return;
  const TEditGeometry before = state_.Geometry;
  TEditGeometry& geometry = state_.Geometry;
  // The quarter turns are the one field that survives the reset, so a picture that was turned
  // upright stays so.
  const int quarterTurns = geometry.OrientationCorectionAngle;
  geometry = TEditGeometry{};
  geometry.OrientationCorectionAngle = quarterTurns;
  // The trial values are cleared along with the stored ones, so they do not hold on to the
  // rotation that was just reset.
  rotation_during_crop_ = lens_during_crop_ = 0.0;
  perspective_during_crop_ = 0;
  SetBoxText("edtCropLeft", QStringLiteral("0"));
  SetBoxText("edtCropTop", QStringLiteral("0"));
  SetBoxText("edtCropRight", QStringLiteral("100"));
  SetBoxText("edtCropBottom", QStringLiteral("100"));
  UiEngine(*engines_.LomoProcessor).SetGeneralCrop(kFullPictureCrop);
  access.reset();
  if (FrameShown()) {
    HideFrame();
    HidePanel();
  }
  host_.ResetControlsForCrop();
  // The push records the parameters as they stand at this call, so the controls are reset before
  // it, and the history is saved after it to include the new entry.
  undo_.PushToUndoHistory(state_.LomoProcessorParams);
  SaveHistory();
  Reload(before);
}

// --- quarter turns ---

void TCropController::RotateRight() { QuarterTurn(&QuarterTurnRight); }

void TCropController::RotateLeft() { QuarterTurn(&QuarterTurnLeft); }

// `turn` maps the present orientation to the next, so both directions share this path. An open
// crop frame is dropped without being stored.
void TCropController::QuarterTurn(int (*turn)(int)) {
  if (!CommandAllowed()) return;
  host_.EndBrushModeForCrop();
  if (FrameShown()) {
    HideFrame();
    HidePanel();
  }
  const TEditGeometry before = state_.Geometry;
  state_.Geometry.OrientationCorectionAngle = turn(state_.Geometry.OrientationCorectionAngle);
  SaveHistory();
  // actCrop is a toggle, so it opens crop mode here only because the frame was hidden above. It
  // waits for the reopened picture, since CommandAllowed asks for a loaded one, and it runs
  // whether or not crop mode was on before the turn.
  Reload(before, [this] { actCrop(); });
}

// --- the rotation preview ---

void TCropController::RefreshRotationControls() {
  // Mutes RotationPreview while the sliders are set one after another. A preview started by the
  // first SetValue would read the other two sliders' old positions and overwrite the lens and
  // perspective values before they reached the panel. The single call at the end then draws all
  // three together.
  refreshing_rotation_controls_ = true;
  panel_->SetValue(TRotateCropPanelWidget::Rotation, RotationSliderFromAngle(rotation_during_crop_));
  panel_->SetValue(TRotateCropPanelWidget::Lens,
                   RoundToIntClamped(lens_during_crop_, -kLensSliderLimit, kLensSliderLimit));
  panel_->SetValue(TRotateCropPanelWidget::Perspective, perspective_during_crop_);
  refreshing_rotation_controls_ = false;
  RotationPreview();
}

int TCropController::RotationSlider() const { return panel_->Value(TRotateCropPanelWidget::Rotation); }

void TCropController::SetRotationSlider(int value) { panel_->SetValue(TRotateCropPanelWidget::Rotation, value); }

void TCropController::RotationPreview() {
  if (refreshing_rotation_controls_ || !host_.CropSourcePicture()) return;
  const int A = panel_->Value(TRotateCropPanelWidget::Rotation);
  const int L = panel_->Value(TRotateCropPanelWidget::Lens);
  const int P = panel_->Value(TRotateCropPanelWidget::Perspective);
  // The sliders are the source here: the panels' state, the trial values and the text boxes are
  // all filled from them.
  panels_.SetRotationAngle(A);
  rotation_during_crop_ = static_cast<double>(A) / kRotationStepsPerDegree;
  lens_during_crop_ = L;
  perspective_during_crop_ = P;
  const QLocale user = QLocale::system();
  SetBoxText("edtRotationAngle", user.toString(rotation_during_crop_, 'f', 2));
  SetBoxText("edtLensDistortion", user.toString(lens_during_crop_, 'f', 2));
  SetBoxText("edtPerspectiveCorrection", QString::number(P));
  // Only crop mode shows the tried geometry, over the unedited copy.
  if (!FrameShown() || Original().Empty()) return;
  // Each preview starts again from the original, so a new angle replaces the last one. Turning the
  // previous preview instead would add up: 2 degrees, then 3, would show 5.
  Bitmap picture = Original();
  // Division by a double keeps small settings alive: L = 100 gives 0.05, and P = 4 becomes 0.5 in
  // the call below. With all three sliders at zero the transform is skipped and the copy is shown
  // as it is.
  const double lens = L / 2000.0;
  if (A != 0 || L != 0 || P != 0)
    ThreadedTransform(picture, lens, LensCorrectionScale(picture, lens), rotation_during_crop_, P / 8.0);
  host_.ShowCropPicture(picture, true);
}

void TCropController::SliderDoubleClicked(int slider) {
  panel_->SetValue(static_cast<TRotateCropPanelWidget::TSlider>(slider), 0);
}

void TCropController::LeaveForOpening() {
  if (!FrameShown() && !StraightenOn()) return;
  // Both modes close without storing anything. The tool is told not to refresh, because the panel
  // is hidden and the effects are refreshed once for both below.
  if (StraightenOn()) SetStraighten(false, false);
  if (FrameShown()) HideFrame();
  HidePanel();
  host_.RefreshEffectsAfterCrop(std::chrono::milliseconds(20));
}

// --- the straighten tool ---

void TCropController::actImageStraightenModeSwitch() {
  if (!CommandAllowed()) return;
  // The panel stays: its straighten button shows the tool is on.
  if (FrameShown()) HideFrame();
  // Unlike actCrop, this goes on after leaving the zoom and switches the tool in the same call.
  if (state_.PhotoZoomedIn) host_.LeaveZoomForCrop();
  SetStraighten(!StraightenOn(), true);
}

void TCropController::SetStraighten(bool on, bool refreshWhenOff) {
  if (on) {
    try {
      // The file is loaded before the overlay is touched, so a picture that fails to load leaves
      // the tool as it was.
      host_.ShowCropPicture(LoadImageFile(state_.sFileName), false);
    } catch (const std::exception& failure) {
      LogLine(failure.what());
      return;
    }
    straighten_->setGeometry(picture_area_.rect());
    straighten_->setCursor(host_.StraightenCursor());
    // The overlay is reused, so the line from its last use is wiped before it is shown.
    straighten_->Clear();
    straighten_->show();
    straighten_->raise();
    if (panel_->isHidden()) ShowPanel();
  } else {
    straighten_->hide();
    if (refreshWhenOff) {
      // Switched off by its button: neither crop mode nor the tool is on any more.
      HidePanel();
      host_.RefreshEffectsAfterCrop(std::chrono::milliseconds(20));
    }
  }
  // ShowPanel and HidePanel update the glyphs too, but switching on with the panel already open,
  // or off without a refresh, goes through neither.
  ShowToolGlyphs();
}

void TCropController::LineDrawn(TViewPoint start, std::optional<TViewPoint> end) {
  const TEditGeometry before = state_.Geometry;
  // The angle of the drawn line replaces the stored rotation; it is not added to it.
  state_.Geometry.RotationAngle = StraightenAngle(start, end);
  SaveHistory();
  // The overlay stays up until the picture is open again. It is hidden before actCrop runs, so
  // StraightenOn() is already false there and crop mode opens as it would from its own button.
  Reload(before, [this] {
    straighten_->hide();
    // Crop mode brings the panel back; a picture that failed to open leaves it closed.
    HidePanel();
    actCrop();
  });
}

}  // namespace quintaro
