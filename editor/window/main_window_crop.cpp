// The main window's side of cropping, rotating, straightening and the lens: crop mode with
// its frame and panel, committing the crop, the reset of crop and rotation, quarter turns,
// the straighten tool and the rotation preview. The frame's logic is the crop session's;
// every stored change saves the history and opens the picture again, which makes its
// prepared copy with the new geometry.

#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <algorithm>

#include "editor/crop/crop_session.h"
#include "editor/window/crop_frame_widget.h"
#include "editor/preview/cursor_table.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "editor/window/rotate_crop_panel_widget.h"
#include "editor/window/straighten_overlay_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "engine/geometry/transform.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "services/sidecars/brush_mask_carry.h"
#include "services/sidecars/edit_history.h"
#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr int kCropDataDelayMs = 500;
// The crop panel starts under the title strip.
constexpr int kCropPanelTop = 20;

void SetBoxText(const QWidget* root, const char* name, const QString& text) {
  if (auto* box = root->findChild<QLineEdit*>(QString::fromLatin1(name))) box->setText(text);
}

char UserDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
}

TViewRect ViewRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

struct TWindowCrop {
  explicit TWindowCrop(TfrmMorvanePhotosMain& window) : w(window) {}

  TfrmMorvanePhotosMain& w;
  TCropSession session;
  TCropFrameWidget* frame = nullptr;
  TRotateCropPanelWidget* panel = nullptr;
  TStraightenOverlayWidget* straighten = nullptr;
  QTimer crop_data_timer;
  TViewSize size_before_rotate_and_crop;
  double rotation_during_crop = 0.0, lens_during_crop = 0.0;
  int perspective_during_crop = 0;
  bool refreshing_rotation_controls = false;

  QString Tr(const char* text) const { return w.dictionary_->Translate(QString::fromUtf8(text)); }
  bool Shown() const { return frame && !frame->isHidden(); }
  bool StraightenOn() const { return straighten && !straighten->isHidden(); }
  bool CommandAllowed() const { return w.state_.PictureLoaded() && !w.MasksPanelVisible() && w.loader_; }
  const Bitmap& Original() const { return w.loader_->OriginalResizedToScreenSize(); }

  // Where the picture is displayed now, in picture-area pixels.
  TViewRect DisplayedRect() const {
    return ViewRect(w.lomo_photo_->PictureRect().translated(w.lomo_photo_->pos()));
  }

  // An edit still waiting for the undo timer goes with the geometry.
  void SaveHistory() {
    w.FlushPendingHistory();
    w.SaveUndoHistory(w.undo_->History());
  }
  // Opens the picture again with the geometry `before` changed into the state's: the painted
  // masks go into the new picture's frame first.
  void Reload(const TEditGeometry& before) {
    const std::filesystem::path file = w.state_.sFileName;
    try {
      CarryBrushMasks(file, before, w.state_.Geometry);
    } catch (const std::exception& failure) {
      const std::string message = std::string("The brush masks could not follow the new geometry: ") + failure.what();
      LogLine(message);
      w.ShowInformation(QString::fromStdString(message));
    }
    w.FileLoad(file);
  }

  // --- crop mode ---

  void actCrop() {
    if (!CommandAllowed()) return;
    w.EndBrushMode();
    if (w.state_.PhotoZoomedIn) {
      w.actPhotosMagnifyChangeExecute();
      return;
    }
    if (Shown()) {
      HideFrame();
      HidePanel();
      // Nothing stored: the picture with its effects again.
      w.preview_->RunEffectsInline();
      return;
    }
    if (Original().Empty()) return;
    if (StraightenOn()) SetStraighten(false, false);
    std::optional<TEngineAccess> access = w.TakePreviewEngines();
    if (!access) {
      LogLine("Crop: prior image processing still in progress");
      return;
    }
    const Rect stored = UiEngine(*w.engines_.LomoProcessor).GetGeneralCrop();
    access.reset();
    w.lomo_photo_->SetPicture(Original());
    size_before_rotate_and_crop = FileSizeAsDisplayed();
    const TViewRect R = DisplayedRect();
    if (R.Empty()) return;
    frame->setGeometry(w.image_container_->rect());
    session.Start(CropFrameOverPicture(stored, R), R, ViewRect(w.lomo_photo_->geometry()), w.image_container_->height(),
                  w.panels_->State().CropProportions);
    rotation_during_crop = w.state_.Geometry.RotationAngle;
    lens_during_crop = w.state_.Geometry.LensDistortion;
    perspective_during_crop = w.state_.Geometry.PerspectiveCorrection;
    frame->show();
    frame->raise();
    panel->SelectProportion(session.Proportions());
    UpdateCropFrame();
    RefreshRotationControls();
    ShowPanel();
  }

  // The crop panel covers the settings column, the histogram included, while crop mode or
  // the straighten tool is on.
  void ShowPanel() {
    panel->setGeometry(0, kCropPanelTop, kRotateAndCropPanelWidth, std::max(panel->height(), w.height() - kCropPanelTop));
    w.img_histogram_->hide();
    panel->show();
    panel->raise();
    ShowToolGlyphs();
  }
  void HidePanel() {
    panel->hide();
    w.img_histogram_->show();
    ShowToolGlyphs();
  }
  void ShowToolGlyphs() { panel->ShowToolGlyphs(Shown(), StraightenOn()); }

  // The working file's size the way the picture is displayed.
  TViewSize FileSizeAsDisplayed() const {
    try {
      const PictureSize size = TFileOperations::GetImageSize(w.state_.sFileName);
      const int exif = TFileOperations::GetRotationAngleFromExifData(w.state_.sFileName);
      return DisplayedFileSize({size.width, size.height}, exif, w.state_.Geometry.OrientationCorectionAngle);
    } catch (const std::exception& failure) {
      LogLine(failure.what());
      return {Original().Width(), Original().Height()};
    }
  }

  void HideFrame() {
    if (frame) frame->hide();
    crop_data_timer.stop();
    if (panel) ShowToolGlyphs();
  }

  // The size label at once, the pixel boxes once the frame rests.
  void UpdateCropFrame() {
    const TCropPixelSize size = CropPixelSize(session.Frame(), session.DisplayedRect(), size_before_rotate_and_crop);
    const auto translate = [this](const std::string& text) { return Tr(text.c_str()).toStdString(); };
    frame->SetSizeCaption(QString::fromStdString(CropSizeCaption(size, translate, UserDecimalSeparator())));
    frame->Refresh();
    crop_data_timer.start(kCropDataDelayMs);
  }

  void ShowCropData() {
    if (!Shown()) return;
    const TCropPixelBoxes boxes = CropPixelBoxes(session.Frame(), session.DisplayedRect(), size_before_rotate_and_crop);
    SetBoxText(&w, "edtCropLeft", QString::number(boxes.left));
    SetBoxText(&w, "edtCropRight", QString::number(boxes.right));
    SetBoxText(&w, "edtCropTop", QString::number(boxes.top));
    SetBoxText(&w, "edtCropBottom", QString::number(boxes.bottom));
  }

  void ChooseProportions(TCropProportions proportions) {
    w.panels_->SetCropProportions(proportions);
    panel->SelectProportion(proportions);
    if (!Shown()) return;
    session.SetProportions(proportions);
    UpdateCropFrame();
  }

  void actCropNow() {
    if (!CommandAllowed() || !Shown()) return;
    // A preview run reads and writes the engines' crop: it ends before they take the new one.
    std::optional<TEngineAccess> access = w.TakePreviewEngines();
    if (!access) {
      LogLine("Crop: prior image processing still in progress");
      return;
    }
    const Rect crop = session.PercentCrop();
    for (TLomoProcessor* engine : {w.engines_.LomoProcessor.get(), w.engines_.DetailedPartLomoProcessor.get(),
                                   w.engines_.SecondMonitorLomoProcessor.get()})
      UiEngine(*engine).SetGeneralCrop(crop);
    const TEditGeometry before = w.state_.Geometry;
    TEditGeometry& geometry = w.state_.Geometry;
    geometry.CropRectangle = crop;
    HideFrame();
    geometry.RotationAngle = static_cast<double>(panel->Value(TRotateCropPanelWidget::Rotation)) / kRotationStepsPerDegree;
    geometry.LensDistortion = panel->Value(TRotateCropPanelWidget::Lens);
    geometry.PerspectiveCorrection = panel->Value(TRotateCropPanelWidget::Perspective);
    UiEngine(*w.engines_.LomoProcessor).SetForceFullReload();
    UiEngine(*w.engines_.DetailedPartLomoProcessor).SetForceFullReload();
    access.reset();
    SaveHistory();
    HidePanel();
    Reload(before);
  }

  void actResetWithCropAndRotation() {
    if (!CommandAllowed()) return;
    std::optional<TEngineAccess> access = w.TakePreviewEngines();
    if (!access) {
      LogLine("Reset: prior image processing still in progress");
      return;
    }
    const TEditGeometry before = w.state_.Geometry;
    TEditGeometry& geometry = w.state_.Geometry;
    const int quarterTurns = geometry.OrientationCorectionAngle;
    geometry = TEditGeometry{};
    geometry.OrientationCorectionAngle = quarterTurns;
    rotation_during_crop = lens_during_crop = 0.0;
    perspective_during_crop = 0;
    SetBoxText(&w, "edtCropLeft", QStringLiteral("0"));
    SetBoxText(&w, "edtCropTop", QStringLiteral("0"));
    SetBoxText(&w, "edtCropRight", QStringLiteral("100"));
    SetBoxText(&w, "edtCropBottom", QStringLiteral("100"));
    UiEngine(*w.engines_.LomoProcessor).SetGeneralCrop(kFullPictureCrop);
    access.reset();
    if (Shown()) {
      HideFrame();
      HidePanel();
    }
    w.ResetAllPanels();
    w.ControlsToParams();
    w.undo_->PushToUndoHistory(w.state_.LomoProcessorParams);
    SaveHistory();
    Reload(before);
  }

  // --- quarter turns ---

  void QuarterTurn(int (*turn)(int)) {
    if (!CommandAllowed()) return;
    w.EndBrushMode();
    if (Shown()) {
      HideFrame();
      HidePanel();
    }
    const TEditGeometry before = w.state_.Geometry;
    w.state_.Geometry.OrientationCorectionAngle = turn(w.state_.Geometry.OrientationCorectionAngle);
    SaveHistory();
    Reload(before);
    actCrop();
  }

  // --- the rotation preview ---

  void RefreshRotationControls() {
    refreshing_rotation_controls = true;
    panel->SetValue(TRotateCropPanelWidget::Rotation, RotationSliderFromAngle(rotation_during_crop));
    panel->SetValue(TRotateCropPanelWidget::Lens, RoundToIntClamped(lens_during_crop, -kLensSliderLimit, kLensSliderLimit));
    panel->SetValue(TRotateCropPanelWidget::Perspective, perspective_during_crop);
    refreshing_rotation_controls = false;
    RotationPreview();
  }

  void RotationPreview() {
    if (refreshing_rotation_controls || !w.loader_) return;
    const int A = panel->Value(TRotateCropPanelWidget::Rotation);
    const int L = panel->Value(TRotateCropPanelWidget::Lens);
    const int P = panel->Value(TRotateCropPanelWidget::Perspective);
    w.panels_->SetRotationAngle(A);
    rotation_during_crop = static_cast<double>(A) / kRotationStepsPerDegree;
    lens_during_crop = L;
    perspective_during_crop = P;
    const QLocale user = QLocale::system();
    SetBoxText(&w, "edtRotationAngle", user.toString(rotation_during_crop, 'f', 2));
    SetBoxText(&w, "edtLensDistortion", user.toString(lens_during_crop, 'f', 2));
    SetBoxText(&w, "edtPerspectiveCorrection", QString::number(P));
    // Only crop mode shows the tried geometry, over the unedited copy.
    if (!Shown() || Original().Empty()) return;
    Bitmap picture = Original();
    const double lens = L / 2000.0;
    if (A != 0 || L != 0 || P != 0)
      ThreadedTransform(picture, lens, LensCorrectionScale(picture, lens), rotation_during_crop, P / 8.0);
    w.lomo_photo_->SetPicture(picture);
    w.lomo_photo_->repaint();
  }

  void SliderDoubleClicked(TRotateCropPanelWidget::TSlider slider) { panel->SetValue(slider, 0); }

  // --- the straighten tool ---

  void actImageStraightenModeSwitch() {
    if (!CommandAllowed()) return;
    // The panel stays: its straighten button shows the tool is on.
    if (Shown()) HideFrame();
    if (w.state_.PhotoZoomedIn) w.actPhotosMagnifyChangeExecute();
    SetStraighten(!StraightenOn(), true);
  }

  void SetStraighten(bool on, bool refreshWhenOff) {
    if (on) {
      try {
        w.lomo_photo_->SetPicture(LoadImageFile(w.state_.sFileName));
      } catch (const std::exception& failure) {
        LogLine(failure.what());
        return;
      }
      straighten->setGeometry(w.image_container_->rect());
      straighten->setCursor(w.Cursor(kStraightenCursor));
      straighten->Clear();
      straighten->show();
      straighten->raise();
      if (panel->isHidden()) ShowPanel();
    } else {
      straighten->hide();
      if (refreshWhenOff) {
        // Switched off by its button: neither crop mode nor the tool is on any more.
        HidePanel();
        w.preview_->ScheduleEffectsRefresh(std::chrono::milliseconds(20));
      }
    }
    ShowToolGlyphs();
  }

  void LineDrawn(TViewPoint start, std::optional<TViewPoint> end) {
    const TEditGeometry before = w.state_.Geometry;
    w.state_.Geometry.RotationAngle = StraightenAngle(start, end);
    SaveHistory();
    Reload(before);
    straighten->hide();
    // Crop mode brings the panel back; a picture that failed to open leaves it closed.
    HidePanel();
    actCrop();
  }
};

void TfrmMorvanePhotosMain::CreateCropNodes() {
  crop_ = std::make_shared<TWindowCrop>(*this);
  TWindowCrop& c = *crop_;
  c.crop_data_timer.setSingleShot(true);
  QObject::connect(&c.crop_data_timer, &QTimer::timeout, this, [&c] { c.ShowCropData(); });

  TCropFrameWidget::THooks frameHooks;
  frameHooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };
  frameHooks.ProportionChosen = [&c](TCropProportions p) { c.ChooseProportions(p); };
  frameHooks.CropNow = [&c] { c.actCropNow(); };
  frameHooks.FrameChanged = [&c] { c.UpdateCropFrame(); };
  frameHooks.RotationSlider = [&c] { return c.panel->Value(TRotateCropPanelWidget::Rotation); };
  frameHooks.RotateBy = [&c](int slider) { c.panel->SetValue(TRotateCropPanelWidget::Rotation, slider); };
  c.frame = new TCropFrameWidget(c.session, std::move(frameHooks), image_container_);
  c.frame->hide();

  c.straighten = new TStraightenOverlayWidget(image_container_);
  c.straighten->hide();
  c.straighten->LineDrawn = [&c](TViewPoint start, std::optional<TViewPoint> end) { c.LineDrawn(start, end); };

  QAction* cropNow = AddAction("actCropNow", {}, [&c] { c.actCropNow(); });
  cropNow->setText(TranslateText(QStringLiteral("Crop")));
  QAction* crop = AddAction("actCrop", QKeySequence(Qt::Key_Tab), [&c] { c.actCrop(); });
  crop->setText(TranslateText(QStringLiteral("Crop")));
  crop->setToolTip(TranslateText(QStringLiteral("Crop and rotate the image")));
  QAction* straighten = AddAction("actImageStraightenModeSwitch", {}, [&c] { c.actImageStraightenModeSwitch(); });
  straighten->setText(TranslateText(QStringLiteral("Straighten")));
  QAction* right = AddAction("actRotateRight", QKeySequence(Qt::CTRL | Qt::Key_Period),
                             [&c] { c.QuarterTurn(&QuarterTurnRight); });
  right->setText(TranslateText(QStringLiteral("Rotate right")));
  right->setToolTip(right->text());
  QAction* left = AddAction("actRotateLeft", QKeySequence(Qt::CTRL | Qt::Key_Comma),
                            [&c] { c.QuarterTurn(&QuarterTurnLeft); });
  left->setText(TranslateText(QStringLiteral("Rotate left")));
  left->setToolTip(left->text());
  AddAction("actResetWithCropAndRotation", QKeySequence(Qt::CTRL | Qt::Key_R), [&c] { c.actResetWithCropAndRotation(); });

  TRotateCropPanelWidget::THooks panelHooks;
  panelHooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };
  panelHooks.SliderChanged = [&c](TRotateCropPanelWidget::TSlider, int) { c.RotationPreview(); };
  panelHooks.SliderDoubleClicked = [&c](TRotateCropPanelWidget::TSlider slider) { c.SliderDoubleClicked(slider); };
  panelHooks.ProportionChosen = [&c](TCropProportions p) { c.ChooseProportions(p); };
  c.panel = new TRotateCropPanelWidget(std::move(panelHooks), cropNow, {crop, straighten, right, left},
                                       program_folder_ / "UserInterface", this);
  c.panel->move(0, kCropPanelTop);
  c.panel->hide();
  ApplySkinPictures(c.panel);
  // The lens and perspective sliders look like the rotation slider.
  const TSkinSlider* rotation = c.panel->Slider(TRotateCropPanelWidget::Rotation);
  for (auto slider : {TRotateCropPanelWidget::Lens, TRotateCropPanelWidget::Perspective}) {
    c.panel->Slider(slider)->SetRuler(rotation->Ruler());
    c.panel->Slider(slider)->SetThumb(rotation->Thumb());
  }
}

bool TfrmMorvanePhotosMain::CropFrameShown() const { return crop_ && crop_->Shown(); }

}  // namespace quintaro
