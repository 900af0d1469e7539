// The keys, the wheel and the pickers in the main window: Qt's events through the
// application's event filter to the router, the adjust modes and the pickers.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWheelEvent>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/window/hud_form.h"
#include "editor/window/main_window_keys.h"
#include "editor/window/picture_widget.h"
#include "preview_window_fixture.h"

namespace quintaro {
namespace {

// The Russian letter on the B key, as Qt reports it, and the key's X key code.
constexpr int kCyrillicI = 0x0418;

class KeysWindow : public testing_support::PreviewWindow {
 protected:
  TfrmMorvanePhotosMain& Opened() {
    TfrmMorvanePhotosMain& window = CreateWithPicture(300, 200);
    Run(window);
    return window;
  }
  void Run(TfrmMorvanePhotosMain& window) {
    window.Preview().StartEffectsNow();
    ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
  }
  static void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  std::uint32_t scan = 0, bool repeat = false) {
    QKeyEvent event(type, key, modifiers, scan, 0, 0, QString(), repeat);
    QApplication::sendEvent(target, &event);
  }
  // As the X server sends them: each event carries its time stamp (ms).
  static void Stamped(QWidget* target, QEvent::Type type, int key, std::uint64_t time) {
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
  }
  // A key held: the press, then one unflagged release and press pair per repeat, each pair
  // with one time stamp (how Qt 6.4 delivers X11's auto-repeat), then the release.
  static void HoldAsX11(QWidget* target, int key, int repeats) {
    std::uint64_t time = 7'000'000;
    Stamped(target, QEvent::KeyPress, key, time);
    time += 660;
    for (int i = 0; i < repeats; ++i, time += 33) {
      Stamped(target, QEvent::KeyRelease, key, time);
      Stamped(target, QEvent::KeyPress, key, time);
    }
    Stamped(target, QEvent::KeyRelease, key, time);
  }
  static void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  static void Tap(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Key(target, QEvent::KeyPress, key, modifiers);
    Key(target, QEvent::KeyRelease, key, modifiers);
  }
  static void Click(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
  }
  static int Value(TfrmMorvanePhotosMain& window, std::string_view slider) {
    return window.Panels().SliderValue(*SliderIndex(slider));
  }
};

TEST_F(KeysWindow, AHeldLetterAndTheArrowsAdjustWithTheDisplay) {
  TfrmMorvanePhotosMain& window = Opened();
  // B by its place (a Russian layout reports a Cyrillic letter there).
  Key(&window, QEvent::KeyPress, kCyrillicI, Qt::NoModifier, 56);
  EXPECT_TRUE(window.Keys().modes.ModeOn(amBrightness));
  EXPECT_TRUE(window.IsKeyDown(TKey::B));
  EXPECT_TRUE(window.Keys().modes.MouseAdjustRunning());
  Key(&window, QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(Value(window, "gbrBrightness"), 10);
  ASSERT_NE(TfrmHUD::Instance(), nullptr);
  EXPECT_EQ(TfrmHUD::Instance()->lblSettingsName()->text(), QStringLiteral("Brightness"));
  EXPECT_TRUE(TfrmHUD::Instance()->isVisible() || !window.isVisible());
  Key(&window, QEvent::KeyRelease, Qt::Key_Right);
  // The first arrow's release shows the pointer again; the mode lasts while B is held.
  EXPECT_FALSE(window.Keys().modes.CursorHidden());
  Key(&window, QEvent::KeyRelease, kCyrillicI, Qt::NoModifier, 56);
  EXPECT_FALSE(window.Keys().modes.ModeOn(amBrightness));
  EXPECT_FALSE(window.IsKeyDown(TKey::B));
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(KeysWindow, SpaceZoomsOnceAndAMetadataBoxKeepsItsKeys) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(1200, 900);
  Run(window);
  Tap(&window, Qt::Key_Space);
  EXPECT_TRUE(window.State().PhotoZoomedIn);
  Run(window);
  Tap(&window, Qt::Key_Space);
  EXPECT_FALSE(window.State().PhotoZoomedIn);

  // A box of the metadata panel with the focus: R resets nothing, T starts no mode.
  window.Panels().SliderMoved(*SliderIndex("gbrBrightness"), 50);
  auto* keywords = new QLineEdit(&window);
  keywords->setObjectName(QStringLiteral("edtKeywords"));
  window.show();
  QApplication::setActiveWindow(&window);
  keywords->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), keywords);
  Key(keywords, QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, 0);
  Key(keywords, QEvent::KeyPress, Qt::Key_T);
  EXPECT_EQ(Value(window, "gbrBrightness"), 50);
  EXPECT_FALSE(window.Keys().modes.ModeOn(amTemperature));
  EXPECT_FALSE(window.IsKeyDown(TKey::R));
  Key(keywords, QEvent::KeyRelease, Qt::Key_T);
  Key(keywords, QEvent::KeyRelease, Qt::Key_R);

  // Once the box has lost the focus, R resets.
  keywords->clearFocus();
  Tap(&window, Qt::Key_R);
  EXPECT_EQ(Value(window, "gbrBrightness"), 0);
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(KeysWindow, AKeyHeldUnderX11ZoomsOnceAndKeepsItsMode) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(1200, 900);
  Run(window);
  HoldAsX11(&window, Qt::Key_Space, 31);  // an even count of toggles without the pairing
  Wait(2 * kRepeatPairWindow.count());
  EXPECT_TRUE(window.State().PhotoZoomedIn);
  Run(window);
  Tap(&window, Qt::Key_Space);
  Run(window);

  // B held: the mode and its hidden pointer last until the last release; no reset is armed
  // by the repeats.
  Stamped(&window, QEvent::KeyPress, Qt::Key_B, 100);
  for (std::uint64_t time = 760; time < 2000; time += 33) {
    Stamped(&window, QEvent::KeyRelease, Qt::Key_B, time);
    Stamped(&window, QEvent::KeyPress, Qt::Key_B, time);
    ASSERT_TRUE(window.Keys().modes.CursorHidden());
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.Keys().modes.ModeOn(amBrightness));
  EXPECT_FALSE(window.Keys().modes.ResetArmed(amBrightness));
  Stamped(&window, QEvent::KeyRelease, Qt::Key_B, 2000);
  Wait(2 * kRepeatPairWindow.count());
  EXPECT_FALSE(window.Keys().modes.ModeOn(amBrightness));
  EXPECT_FALSE(window.Keys().modes.CursorHidden());
  EXPECT_FALSE(window.IsKeyDown(TKey::B));
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(KeysWindow, KeysReachTheWindowAfterAPanelOverlayOrDialogClosesAndAfterAClickOnThePicture) {
  TfrmMorvanePhotosMain& window = Opened();
  window.show();
  QApplication::setActiveWindow(&window);
  window.Action("actExif")->trigger();
  QCoreApplication::processEvents();
  auto* search = window.findChild<QLineEdit*>(QStringLiteral("edtFindTag"));
  auto* comments = window.findChild<QLineEdit*>(QStringLiteral("edtUserComments"));
  ASSERT_TRUE(search && comments && search->isVisible());
  // What a click does before its press arrives: the focus goes to the clicked control.
  const auto clickWithFocus = [](QWidget* widget, QPoint at) {
    widget->setFocus(Qt::MouseFocusReason);
    Click(widget, at);
  };
  // A key goes to the focused control; B must start the brightness mode, not go into a box.
  const auto typeB = [&] {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(target, &press);
    const bool mode = window.Keys().modes.ModeOn(amBrightness);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(target, &release);
    return mode;
  };
  const auto bReachesTheWindow = [&](const char* step) {
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << step;
    EXPECT_TRUE(typeB()) << step;
    EXPECT_TRUE(search->text().isEmpty() && comments->text().isEmpty()) << step;
  };

  // The masks panel closed by its "Done" button, which had the focus from its click.
  window.Action("actShowMasksPanel")->trigger();
  auto* done = window.findChild<QPushButton*>(QStringLiteral("btnMaskReady"));
  ASSERT_TRUE(done && done->isVisible());
  clickWithFocus(done, done->rect().center());
  ASSERT_FALSE(done->isVisible());
  bReachesTheWindow("Done");

  // The brush help shown and hidden over the masks panel.
  window.Action("actShowMasksPanel")->trigger();
  Tap(&window, Qt::Key_F1);
  window.Action("actMasksAreDone")->trigger();
  bReachesTheWindow("F1");

  // A message box closed: the window manager brings the window to the front again.
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  QMessageBox::information(&window, QStringLiteral("Quintaro"), QStringLiteral("Done."));
  QApplication::setActiveWindow(&window);
  bReachesTheWindow("message box");

  // A click puts the focus into a box, where keys are typed; a click into the box keeps
  // it there, one on the picture takes it away again.
  clickWithFocus(search, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), search);
  EXPECT_FALSE(typeB());
  EXPECT_EQ(search->text(), QStringLiteral("b"));
  Click(search, QPoint(8, 5));
  EXPECT_EQ(QApplication::focusWidget(), search);
  Click(window.imgLomoPhoto(), QPoint(5, 5));
  search->clear();
  bReachesTheWindow("click on the picture");
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(KeysWindow, LosingTheFocusEndsAModeAndItsHiddenPointer) {
  TfrmMorvanePhotosMain& window = Opened();
  Key(&window, QEvent::KeyPress, Qt::Key_S);
  ASSERT_TRUE(window.Keys().modes.CursorHidden());
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&window, &deactivate);
  EXPECT_FALSE(window.Keys().modes.CursorHidden());
  EXPECT_FALSE(window.Keys().modes.ModeOn(amSaturation));
  EXPECT_FALSE(window.IsKeyDown(TKey::S));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KeysWindow, WPicksTheWhiteBalanceFromTheShownPicture) {
  TfrmMorvanePhotosMain& window = Opened();
  Tap(&window, Qt::Key_W);
  ASSERT_TRUE(window.Keys().pickers.ColorPickerMode());
  TPictureWidget* photo = window.imgLomoPhoto();
  EXPECT_TRUE(SameImage(photo->Picture(), window.Engines().LomoProcessor->BitmapBeforeEffects()));
  // A warm picture of our own under the click.
  Bitmap warm(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = warm.Row(y) + 3 * x;
      p[0] = 100, p[1] = 150, p[2] = 200;
    }
  photo->SetPicture(warm);
  const QRect shown = photo->PictureRect();
  Click(photo, shown.center());
  EXPECT_FALSE(window.Keys().pickers.ColorPickerMode());
  const TWhiteBalance expected = WhiteBalanceFromColor(200, 150, 100);
  EXPECT_EQ(Value(window, "gbrTemperature"), expected.Temperature);
  EXPECT_EQ(Value(window, "gbrTint"), expected.Tint);
  EXPECT_LT(expected.Temperature, 0);
  EXPECT_FALSE(window.State().PhotoZoomedIn);  // the click picked, it did not zoom
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

TEST_F(KeysWindow, TheWheelStepsASliderOnlyAfterTheMouseRestedOnIt) {
  TfrmMorvanePhotosMain& window = Opened();
  window.show();
  QApplication::setActiveWindow(&window);
  window.Action("actShowBasics")->trigger();
  QCoreApplication::processEvents();
  TParameterPanelsWidget& column = *window.SettingsPanels();
  QWidget* slider = column.Slider(*SliderIndex("gbrSaturation"));
  const QPoint at = slider->mapToGlobal(slider->rect().center());
  QCursor::setPos(at);
  ASSERT_EQ(QApplication::widgetAt(at), slider);
  const auto wheel = [&](int delta) {
    QWheelEvent event(slider->rect().center(), at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &event);
  };
  QMouseEvent move(QEvent::MouseMove, slider->rect().center(), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(slider, &move);
  wheel(120);
  EXPECT_EQ(Value(window, "gbrSaturation"), 0);  // not rested yet: the column had the notch
  QEventLoop rest;
  QTimer::singleShot(700, &rest, &QEventLoop::quit);
  rest.exec();
  wheel(120);
  wheel(60);
  EXPECT_EQ(Value(window, "gbrSaturation"), 1);
  wheel(-180);
  wheel(-120);
  EXPECT_EQ(Value(window, "gbrSaturation"), -1);
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
}

}  // namespace
}  // namespace quintaro

