// The masks panel in the main window: Shift alone opens it for as long as it is held, a
// brush mode keeps it open, and a mode reached by its command opens it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "editor/brushes/brush_painting.h"
#include "preview_window_fixture.h"

namespace quintaro {
namespace {

class MasksWindow : public testing_support::PreviewWindow {
 protected:
  TfrmMorvanePhotosMain& Opened() {
    TfrmMorvanePhotosMain& window = CreateWithPicture(300, 200);
    window.Preview().StartEffectsNow();
    EXPECT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
    return window;
  }
  static void Shift(TfrmMorvanePhotosMain& window, QEvent::Type type) {
    QKeyEvent event(type, Qt::Key_Shift, type == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  }
  static bool PanelShown(const TfrmMorvanePhotosMain& window) {
    const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlMask"));
    return panel && !panel->isHidden();
  }
};

TEST_F(MasksWindow, ShiftAloneOpensThePanelWhileHeldAndAModeKeepsItOpen) {
  TfrmMorvanePhotosMain& window = Opened();
  Shift(window, QEvent::KeyPress);
  EXPECT_TRUE(PanelShown(window));
  Shift(window, QEvent::KeyRelease);
  EXPECT_FALSE(PanelShown(window));

  // Shift held, a mode picked meanwhile: the panel stays after the release.
  Shift(window, QEvent::KeyPress);
  window.Action("actLighten")->trigger();
  Shift(window, QEvent::KeyRelease);
  EXPECT_TRUE(PanelShown(window));
  EXPECT_TRUE(window.BrushPainting()->IsBrushModeOn());

  // With the mode left, a Shift press and release while the panel is shown ends mask editing.
  window.Action("actLighten")->trigger();
  ASSERT_FALSE(window.BrushPainting()->IsBrushModeOn());
  ASSERT_TRUE(PanelShown(window));
  Shift(window, QEvent::KeyPress);
  Shift(window, QEvent::KeyRelease);
  EXPECT_FALSE(PanelShown(window));
}

TEST_F(MasksWindow, AModeEnteredByItsCommandOpensThePanel) {
  TfrmMorvanePhotosMain& window = Opened();
  ASSERT_FALSE(PanelShown(window));
  window.Action("actSoften")->trigger();
  EXPECT_TRUE(PanelShown(window));
  EXPECT_EQ(window.BrushPainting()->ActiveMode(), Brush::Soften);
  window.Action("actMasksAreDone")->trigger();
  EXPECT_FALSE(PanelShown(window));
  EXPECT_FALSE(window.BrushPainting()->IsBrushModeOn());
}

}  // namespace
}  // namespace quintaro
