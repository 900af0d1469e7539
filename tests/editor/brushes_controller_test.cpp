// The brushes controller without the main window: offscreen widgets, a window that records
// what it is asked, and real engines holding a small picture.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "editor/brushes/brush_controls_widget.h"
#include "editor/brushes/brush_overlay_widget.h"
#include "editor/brushes/brushes_controller.h"
#include "editor/controls/parameter_panels.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/params_record.h"
#include "manual_clock.h"
#include "platform/image_file.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro {
namespace {

// The window as the controller sees it: commands kept by name, the picture shown 1:1 at
// (10, 10) in the picture area, every engine lease granted, the inline runs counted.
class FakeBrushesWindow : public TBrushesWindow {
 public:
  explicit FakeBrushesWindow(QWidget& form) : form_(form) {}

  QAction* AddCommand(std::string_view name, const QKeySequence&, std::function<void()> handler) override {
    auto* action = new QAction(&form_);
    action->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    QObject::connect(action, &QAction::triggered, std::move(handler));
    commands_[std::string(name)] = action;
    return action;
  }
  QAction* Command(std::string_view name) const override {
    const auto found = commands_.find(std::string(name));
    return found == commands_.end() ? nullptr : found->second;
  }
  void ApplySkin(QWidget*) override {}
  std::optional<TEngineAccess> LeasePreviewEngines() override {
    ++leases;
    return TEngineAccess({});
  }
  void RunEffectsInline() override { ++inlineRuns; }
  bool MinitureAreaMoved() override { return false; }
  TViewRect VisiblePartRectInResult() override { return {}; }
  void ShowPicture(const Bitmap& picture) override { shown = picture; }
  QRect FittedPictureShown() const override { return pictureRect; }
  QSize FittedPictureControlSize() const override { return {200, 100}; }
  void ShowNavigatorButton(bool) override {}
  void ShowOverPicture(const Bitmap& picture, QWidget* onTop) override {
    over = picture;
    overOnTop = onTop;
  }
  void HideOverPicture() override { over = Bitmap(); }
  void MasksPanelShownChanged() override {}
  bool CropFrameShown() const override { return cropFrameShown; }

  QRect pictureRect;
  bool cropFrameShown = false;
  int leases = 0, inlineRuns = 0;
  Bitmap shown, over;
  QWidget* overOnTop = nullptr;

 private:
  QWidget& form_;
  std::map<std::string, QAction*> commands_;
};

class BrushesController : public ::testing::Test {
 protected:
  BrushesController() : dictionary(QStringLiteral("Quintaro")), panels(state, TPanelTriggers{}), window(form) {
    form.resize(400, 300);
    area.setParent(&form);
    area.setGeometry(0, 0, 400, 300);
    // A 48 x 32 picture in the screen engine, as an opening leaves it.
    SaveBitmapAsJpeg(Bitmap(48, 32), folder / "a.jpg");
    state.sFileName = folder / "a.jpg";
    state.LomoProcessorParams = NeutralParams();
    TLomoProcessor& screen = *engines.LomoProcessor;
    screen.SetResultImageHeight(32);
    screen.PrepairImage(folder / "a.jpg");
    screen.ApplyEffects(state.LomoProcessorParams);
    window.pictureRect = QRect(10, 10, 48, 32);
    controller = std::make_unique<TBrushesController>(window, form, area, state, engines, panels, settings, dictionary,
                                                      clock, folder / "UserInterface");
    controller->RestoreSettings();
  }

  void Mouse(QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, controller->Overlay()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(controller->Overlay(), &event);
  }
  bool PanelShown() const {
    const QWidget* panel = form.findChild<QWidget*>(QStringLiteral("pnlMask"));
    return panel && !panel->isHidden();
  }
  static int Painted(const Bitmap& mask) {
    return static_cast<int>(std::count_if(mask.Data(), mask.Data() + mask.SizeBytes(), [](std::uint8_t v) { return v > 0; }));
  }

  // The application before the first widget.
  bool application_ = (testing_support::Application(), true);
  testing_support::TempFolder folder;
  QWidget form;
  QWidget area;
  TEditorState state;
  TEditorEngines engines;
  TQVSettings settings;
  TranslationDictionary dictionary;
  testing_support::ManualClock clock;
  TParameterPanels panels;
  FakeBrushesWindow window;
  std::unique_ptr<TBrushesController> controller;
};

TEST_F(BrushesController, AModeCommandAStrokeOnTheOverlayAndLeavingKeepTheMask) {
  // Entering: the lease is taken, the overlay covers the picture area, the panel opens with
  // the mode's caption, the command shows checked.
  window.Command("actLighten")->trigger();
  const TBrushPainting& painting = controller->Painting();
  ASSERT_EQ(painting.ActiveMode(), Brush::Lighten);
  EXPECT_EQ(window.leases, 1);
  EXPECT_FALSE(controller->Overlay()->isHidden());
  EXPECT_EQ(controller->Overlay()->geometry(), area.rect());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(controller->Controls()->lblMaskName()->text(), QStringLiteral("Lighten mask"));
  EXPECT_TRUE(window.Command("actLighten")->isChecked());
  EXPECT_EQ(painting.Controls().MaskValue, 255);  // its slider stood at 0
  EXPECT_FALSE(window.shown.Empty());

  // A stroke through the overlay's mouse events, in the middle of the shown picture.
  const QPoint centre = window.pictureRect.center();
  Mouse(QEvent::MouseButtonPress, centre);
  Mouse(QEvent::MouseMove, centre);
  Mouse(QEvent::MouseButtonRelease, centre);
  EXPECT_GT(window.leases, 1);  // the stroke reads the engines too
  const int painted = Painted(painting.ScreenMask());
  EXPECT_GT(painted, 0);
  EXPECT_GT(painting.ScreenMask().Row(16)[24], 0);

  // The panel's keys: O shows the picture without the mask under the brush overlay, which
  // keeps the mouse; a second Ctrl press flips the edge-sensitive switch, kept in the settings.
  controller->MasksPanelKeyDown(TKey::O);
  EXPECT_EQ(window.over, engines.LomoProcessor->IEBitmapWithEffects());
  EXPECT_EQ(window.overOnTop, controller->Overlay());
  controller->MasksPanelKeyUp(TKey::O);
  EXPECT_TRUE(window.over.Empty());
  controller->MasksPanelKeyDown(TKey::Control);
  controller->ModifierUp();
  controller->MasksPanelKeyDown(TKey::Control);
  controller->ModifierUp();
  EXPECT_TRUE(controller->Settings().EdgeSensitiveBrush);
  EXPECT_EQ(settings.GetSetting(QStringLiteral("EdgeSensitiveBrush")), QStringLiteral("1"));

  // Leaving: the slider and the record take the mask value, the preview runs inline, the
  // mask file holds the stroke, the overlay goes; the panel stays until "Done".
  const int runsBefore = window.inlineRuns, leasesBefore = window.leases;
  window.Command("actLighten")->trigger();
  EXPECT_FALSE(painting.IsBrushModeOn());
  EXPECT_EQ(window.leases, leasesBefore + 1);
  EXPECT_GT(window.inlineRuns, runsBefore);
  EXPECT_EQ(state.LomoProcessorParams.LightenBrush, 255);
  EXPECT_EQ(state.ParamsToSaveToUndoHistory.LightenBrush, 255);
  EXPECT_TRUE(controller->Overlay()->isHidden());
  EXPECT_FALSE(window.Command("actLighten")->isChecked());
  const Bitmap file = LoadImageFile(engines.LomoProcessor->Brushes().GetFileName(Brush::Lighten));
  ASSERT_EQ(file.Height(), painting.ScreenMask().Height());
  int filePainted = 0;
  for (int y = 0; y < file.Height(); ++y)
    for (int x = 0; x < file.Width(); ++x) filePainted += file.Row(y)[3 * x] > 0;
  EXPECT_EQ(filePainted, painted);
  EXPECT_TRUE(PanelShown());
  window.Command("actMasksAreDone")->trigger();
  EXPECT_FALSE(PanelShown());
}

TEST_F(BrushesController, TheSizeKeysAndThePanelsWheelKeepTheSizeAndTheStrengthStaysInRange) {
  window.Command("aMakeBrushBigger")->trigger();
  EXPECT_EQ(controller->Painting().Controls().BrushSize, kDefaultBrushSize + 5);
  EXPECT_EQ(controller->Settings().BrushSize, kDefaultBrushSize + 5);
  EXPECT_EQ(settings.GetSetting(QStringLiteral("BrushSize")), QString::number(kDefaultBrushSize + 5));

  // A notch down over the panel is kept at once; the strength stops at 255.
  controller->SizeNotch(false);
  EXPECT_EQ(controller->Painting().Controls().BrushSize, controller->Settings().BrushSize);
  EXPECT_EQ(settings.GetSetting(QStringLiteral("BrushSize")), QString::number(controller->Settings().BrushSize));
  controller->SetBrushStrength(300);
  EXPECT_EQ(controller->BrushStrength(), 255);
  controller->StrengthNotch(false);
  EXPECT_LT(controller->BrushStrength(), 255);
}

// Without the engines (a preview run still holds them) a mode command changes nothing.
TEST_F(BrushesController, NoModeWhileThePreviewRunKeepsTheEngines) {
  struct Refusing : FakeBrushesWindow {
    using FakeBrushesWindow::FakeBrushesWindow;
    std::optional<TEngineAccess> LeasePreviewEngines() override { return std::nullopt; }
  };
  Refusing refusing(form);
  refusing.pictureRect = window.pictureRect;
  TBrushesController other(refusing, form, area, state, engines, panels, settings, dictionary, clock,
                           folder / "UserInterface");
  refusing.Command("actDarken")->trigger();
  EXPECT_FALSE(other.BrushModeOn());
  EXPECT_TRUE(other.Overlay()->isHidden());
  EXPECT_EQ(refusing.inlineRuns, 0);
}

// Crop mode shows the unedited picture under its frame: neither the masks panel nor a brush
// mode opens over it (Shift and Shift+1 there do nothing), and both open once it has ended.
TEST_F(BrushesController, NoMasksPanelAndNoModeWhileTheCropFrameShows) {
  window.cropFrameShown = true;
  controller->ShowMasksPanel();
  window.Command("actLighten")->trigger();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(controller->BrushModeOn());
  EXPECT_EQ(window.leases, 0);
  window.cropFrameShown = false;
  window.Command("actLighten")->trigger();
  EXPECT_TRUE(controller->BrushModeOn());
  EXPECT_TRUE(PanelShown());
}

// The window frees the controller before its child widgets: the mouse leaving or entering
// them afterwards (as the window's own closing may send) reaches nothing of the controller.
TEST_F(BrushesController, TheWidgetsLeftBehindCallNothingOnceTheControllerIsGone) {
  controller.reset();
  window.over = Bitmap(4, 4);
  for (const char* name : {"btnMaskToggle", "btnShowWithoutMask"}) {
    auto* button = form.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    for (QEvent::Type type : {QEvent::Enter, QEvent::Leave}) {
      QEvent event(type);
      QApplication::sendEvent(button, &event);
    }
  }
  EXPECT_FALSE(window.over.Empty());
  EXPECT_EQ(window.overOnTop, nullptr);
}

}  // namespace
}  // namespace quintaro
