// The view in the main window with its real engines: the zoom action, the keys and the
// widgets' wiring.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "editor/preview/histogram_painter.h"
#include "editor/window/picture_widget.h"
#include "preview_window_fixture.h"

namespace quintaro {
namespace {

// The offscreen screen is 800 x 800: the fitted box is 499 x 745 and the container 519 x 765.
class ViewWindow : public testing_support::PreviewWindow {
 protected:
  // A 1200 x 900 picture as a newly opened one: the fitted view at its size, then a run.
  TfrmMorvanePhotosMain& Opened() {
    TfrmMorvanePhotosMain& window = CreateWithPicture(1200, 900);
    window.State().PhotoZoomedIn = true;
    window.actPhotosMagnifyChange()->trigger();
    Run(window);
    return window;
  }
  void Run(TfrmMorvanePhotosMain& window) {
    window.Preview().StartEffectsNow();
    ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
  }
  static void Key(QWidget& window, QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  }
  static void Click(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
  }
};

TEST_F(ViewWindow, SpaceTogglesBetweenTheFittedPictureAndTheDetailOfTheVisiblePart) {
  TfrmMorvanePhotosMain& window = Opened();
  const TLomoProcessor& screen = *window.Engines().LomoProcessor;
  // 1200 x 900 fitted to 459 columns: 344 rows, 38 % of the file.
  EXPECT_EQ(screen.BitmapWithEffects().Height(), 344);
  EXPECT_EQ(window.lblZoomPercentage()->text(), QStringLiteral("38%"));
  EXPECT_NE(window.imgHistogram()->Picture(), ToQImage(DrawHistogram(Histogram{}, false)));

  window.actPhotosMagnifyChange()->trigger();
  ASSERT_TRUE(window.State().PhotoZoomedIn);
  EXPECT_EQ(window.lblZoomPercentage()->text(), QStringLiteral("100%"));
  EXPECT_TRUE(window.btnMiniture()->isVisibleTo(&window));
  Run(window);
  TPictureWidget* part = window.imgLomoPhotoPart();
  EXPECT_TRUE(part->isVisibleTo(&window));
  const Bitmap& detail = window.Engines().DetailedPartLomoProcessor->BitmapWithEffects();
  EXPECT_EQ(detail.Width(), 479);
  EXPECT_EQ(detail.Height(), 765);
  EXPECT_TRUE(SameImage(part->Picture(), detail));

  window.actPhotosMagnifyChange()->trigger();
  EXPECT_FALSE(window.State().PhotoZoomedIn);
  EXPECT_FALSE(part->isVisibleTo(&window));
  EXPECT_FALSE(window.btnMiniture()->isVisibleTo(&window));
  EXPECT_EQ(window.lblZoomPercentage()->text(), QStringLiteral("38%"));
}

TEST_F(ViewWindow, AClickOnTheFittedPictureZoomsInThereAndTheKeypadPans) {
  TfrmMorvanePhotosMain& window = Opened();
  // The 460 x 345 result is shown 459 x 344 in the 459 x 745 control, 200 rows down.
  Click(window.imgLomoPhoto(), QPoint(458, 200 + 343));
  ASSERT_TRUE(window.State().PhotoZoomedIn);
  // The far corner: 50 pixels inside the box on each axis.
  EXPECT_EQ(window.Zoom().Position(), (TViewPoint{459 - 1200 + 50, 745 - 900 + 50}));
  QKeyEvent home(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
  QApplication::sendEvent(&window, &home);
  // Two thirds of the container (479 x 765: 318 x 510) up and to the left, stopping at the top.
  EXPECT_EQ(window.Zoom().Position(), (TViewPoint{-691 + 318, 0}));
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(ViewWindow, QMarksTheClippedPixelsAndColoursTheHistogramBoxes) {
  TfrmMorvanePhotosMain& window = Opened();
  Key(window, QEvent::KeyPress, Qt::Key_Q);
  EXPECT_TRUE(window.State().ShowBurnedMode);
  EXPECT_TRUE(SameImage(window.imgLomoPhoto()->Picture(),
                        window.Engines().LomoProcessor->Views().BitmapWithBlackAndWhitePixelsMarked()));
  EXPECT_EQ(window.imgHistogram()->Picture().pixelColor(239, 6), QColor(255, 0, 0));
  Key(window, QEvent::KeyRelease, Qt::Key_Q);
  EXPECT_TRUE(window.State().ShowBurnedMode);  // a tap keeps it
  Key(window, QEvent::KeyRelease, Qt::Key_O);
  EXPECT_FALSE(window.State().ShowBurnedMode);
  EXPECT_TRUE(SameImage(window.imgLomoPhoto()->Picture(), window.Engines().LomoProcessor->BitmapWithEffects()));
}

TEST_F(ViewWindow, TheShowOriginalButtonShowsThePictureBeforeEffectsWhileHovered) {
  TfrmMorvanePhotosMain& window = Opened();
  window.State().LomoProcessorParams.ApplyBrightness = 1;
  window.State().LomoProcessorParams.Brightness = 60;
  window.ParamsToControls();  // a run takes its record from the controls
  Run(window);
  QWidget button(&window);
  window.ConnectShowOriginalButton(&button);
  const TLomoProcessor& screen = *window.Engines().LomoProcessor;
  ASSERT_FALSE(screen.BitmapBeforeEffects() == screen.BitmapWithEffects());
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(SameImage(window.imgLomoPhoto()->Picture(), screen.BitmapBeforeEffects()));
  QApplication::sendEvent(&button, &leave);
  EXPECT_TRUE(SameImage(window.imgLomoPhoto()->Picture(), screen.BitmapWithEffects()));
}

// A run's detail picture goes over the fitted picture, under what lies over both: in a brush
// mode the overlay keeps the mouse (a run shown under it does not end the stroke or cover it).
TEST_F(ViewWindow, TheDetailPictureOfARunStaysUnderTheBrushOverlay) {
  TfrmMorvanePhotosMain& window = Opened();
  window.actPhotosMagnifyChange()->trigger();
  Run(window);
  QAction* lighten = window.findChild<QAction*>(QStringLiteral("actLighten"));
  ASSERT_TRUE(lighten);
  lighten->trigger();
  ASSERT_TRUE(lighten->isChecked());
  Run(window);
  const QObjectList& stack = window.pnlImageContainer()->children();  // bottom to top
  const QWidget* overlay = window.pnlImageContainer()->findChild<QWidget*>(QStringLiteral("imgBrush"));
  ASSERT_TRUE(overlay && overlay->isVisibleTo(&window));
  EXPECT_GT(stack.indexOf(window.imgLomoPhotoPart()), stack.indexOf(window.imgLomoPhoto()));
  EXPECT_GT(stack.indexOf(overlay), stack.indexOf(window.imgLomoPhotoPart()));
}

}  // namespace
}  // namespace quintaro
