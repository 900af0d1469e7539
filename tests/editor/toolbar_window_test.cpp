// The main window's tool bar: each button runs its command when clicked, the buttons of a
// mode light up while it is on, and the strip stands beside the picture, never over it,
// whatever the window's size and zoom. Also the masks panel staying over the histogram when
// one brush mode follows another.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>
#include <string>

#include "editor/brushes/brush_painting.h"
#include "editor/controls/pickers.h"
#include "editor/window/main_window_keys.h"
#include "editor/window/picture_widget.h"
#include "editor/window/toolbar_widget.h"
#include "filmroll/film_roll_form.h"
#include "platform/atomic_file.h"
#include "services/dictionary_fixture.h"
#include "services/dictionary/dictionary_files.h"
#include "preview_window_fixture.h"
#include "raw_test_files.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

class ToolbarWindow : public testing_support::PreviewWindow {
 protected:
  // A picture opened the way the open command opens it, its effects shown; the photo
  // services' buttons shown when `online`.
  TfrmMorvanePhotosMain& Opened(bool online = false) {
    TEditorEnvironment environment = BaseEnvironment();
    environment.online = {};
    if (online) environment.online.IsInternetConnected = [] { return true; };
    OpenWindow(std::move(environment));
    // A wide picture, larger than the view even of a wide window, so that it can be zoomed.
    Bitmap picture(2600, 1000);
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 2600; ++x) picture.Row(y)[3 * x + 2] = static_cast<std::uint8_t>(x + y);
    SaveBitmapAsJpeg(picture, pictures_ / "a.jpg");
    TfrmMorvanePhotosMain& window = *window_;
    window.State().CanStartEffects = true;
    window.Engines().LomoProcessor->SetResultImageHeight(100);
    OpenPicture(window, pictures_ / "a.jpg");
    Settle(window);
    return window;
  }
  void Settle(TfrmMorvanePhotosMain& window) {
    window.Preview().StartEffectsNow();
    ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
  }
  static QToolButton* Button(const TfrmMorvanePhotosMain& window, const char* name) {
    return window.Toolbar()->findChild<QToolButton*>(QString::fromLatin1(name));
  }
  // A left click as the mouse gives it, at the middle of `widget`.
  static void Click(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
  }
  static void Click(QWidget* widget) { Click(widget, widget->rect().center()); }
  static void Hover(QWidget* widget, bool enter) {
    QEvent event(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  }
  static void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
  }
  // The window's rectangle of a widget.
  static QRect InWindow(const TfrmMorvanePhotosMain& window, const QWidget* widget) {
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
  }
};

TEST_F(ToolbarWindow, EachButtonRunsItsCommandWithItsHint) {
  TfrmMorvanePhotosMain& window = Opened();
  const struct {
    const char *button, *action, *hint;
  } rows[] = {
      {"btnLoadFile", "actLoadFile", "Open"},
      {"btnUndo", "actUndo", "Undo"},
      {"btnRedo", "actRedo", "Redo"},
      {"btnReset", "actReset", "Reset all settings"},
      {"btnCrop", "actCrop", "Crop and rotate the image"},
      {"btnTurnBrushMode", "actShowMasksPanel", "Edit masks"},
      {"btnApplyRandomEffects", "actApplyRandomEffects", "Random effects"},
      {"btnZoom", "actPhotosMagnifyChange", "Zoom in / Zoom out"},
      {"btnColorPicker", "actColorPicker", "Pick color to set white balance"},
  };
  // The open dialog is closed as soon as it shows.
  int dialogs = 0;
  for (const auto& row : rows) {
    QToolButton* button = Button(window, row.button);
    ASSERT_NE(button, nullptr) << row.button;
    EXPECT_EQ(button->toolTip(), row.hint) << row.button;
    int runs = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window.Action(row.action), &QAction::triggered, [&runs] { ++runs; });
    if (std::string(row.action) == "actLoadFile")
      QTimer::singleShot(0, &window, [&dialogs] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
          ++dialogs;
          dialog->close();
        }
      });
    Click(button);
    EXPECT_EQ(runs, 1) << row.button;
    QObject::disconnect(counting);
    ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));
    // Back to the plain view for the next button.
    if (window.State().PhotoZoomedIn) window.Action("actPhotosMagnifyChange")->trigger();
    if (window.Keys().pickers.ColorPickerMode()) window.Action("actColorPicker")->trigger();
    if (QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlMask")); panel && !panel->isHidden())
      window.Action("actMasksAreDone")->trigger();
    if (std::string(row.button) == "btnCrop") window.Action("actCrop")->trigger();
  }
  EXPECT_EQ(dialogs, 1);
}

TEST_F(ToolbarWindow, EveryHintOfTheStripIsTranslatedInTheShippedDictionary) {
  const std::set<QString> translated = testing_support::ShippedTranslatedOriginals();
  TfrmMorvanePhotosMain& window = Opened(true);
  for (const QToolButton* button : window.Toolbar()->findChildren<QToolButton*>())
    EXPECT_TRUE(translated.contains(button->toolTip())) << button->toolTip().toStdString();
}

TEST_F(ToolbarWindow, AModeLightsItsButtonAndTheOriginalShowsWhileTheMouseIsOverItsButton) {
  TfrmMorvanePhotosMain& window = Opened();
  TToolbarWidget& strip = *window.Toolbar();
  Click(Button(window, "btnZoom"));
  EXPECT_TRUE(window.State().PhotoZoomedIn);
  EXPECT_TRUE(strip.ShownLit(QStringLiteral("btnZoom")));
  Click(Button(window, "btnZoom"));
  EXPECT_FALSE(window.State().PhotoZoomedIn);
  EXPECT_FALSE(strip.ShownLit(QStringLiteral("btnZoom")));

  Click(Button(window, "btnColorPicker"));
  EXPECT_TRUE(window.Keys().pickers.ColorPickerMode());
  EXPECT_TRUE(strip.ShownLit(QStringLiteral("btnColorPicker")));
  // The W key ends it; the button follows.
  Key(&window, QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
  Key(&window, QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier);
  EXPECT_FALSE(window.Keys().pickers.ColorPickerMode());
  EXPECT_FALSE(strip.ShownLit(QStringLiteral("btnColorPicker")));
  Settle(window);

  TPictureWidget* photo = window.imgLomoPhoto();
  const QImage withEffects = photo->Picture();
  QToolButton* original = Button(window, "btnShowOriginal");
  Hover(original, true);
  EXPECT_TRUE(SameImage(photo->Picture(), window.Engines().LomoProcessor->BitmapBeforeEffects()));
  EXPECT_TRUE(strip.ShownLit(QStringLiteral("btnShowOriginal")));
  Hover(original, false);
  EXPECT_EQ(photo->Picture(), withEffects);
  EXPECT_FALSE(strip.ShownLit(QStringLiteral("btnShowOriginal")));

  Click(Button(window, "btnTurnBrushMode"));
  EXPECT_TRUE(strip.ShownLit(QStringLiteral("btnTurnBrushMode")));
}

// Whatever switches a mode (its command, a key, another feature, an opening), the button
// follows at once: nothing waits for a timer or for the event loop.
TEST_F(ToolbarWindow, EveryModeLightsItsButtonAtOnceWhicheverWaySwitchesIt) {
  TfrmMorvanePhotosMain& window = Opened();
  const TToolbarWidget& strip = *window.Toolbar();
  struct Case {
    const char* button;
    std::function<void()> on, off;
  };
  const Case cases[] = {
      {"btnZoom", [&] { window.Zoom().actPhotosMagnifyChange(); }, [&] { window.Zoom().FitView(); }},
      {"btnColorPicker", [&] { window.Keys().pickers.actColorPicker(); },
       [&] { window.Keys().pickers.actColorPicker(); }},
      {"btnCrop", [&] { window.Action("actCrop")->trigger(); }, [&] { window.Action("actCrop")->trigger(); }},
      // A brush key opens the masks panel; Escape stores the masks and closes it.
      {"btnTurnBrushMode",
       [&] {
         Key(&window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
         Key(&window, QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier);
         Key(&window, QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier);
         Key(&window, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
       },
       [&] { window.Action("actClose")->trigger(); }},
  };
  for (const Case& c : cases) {
    const QString button = QString::fromLatin1(c.button);
    ASSERT_FALSE(strip.ShownLit(button)) << c.button;
    c.on();
    EXPECT_TRUE(strip.ShownLit(button)) << c.button;
    Settle(window);
    c.off();
    EXPECT_FALSE(strip.ShownLit(button)) << c.button;
    Settle(window);
  }
  EXPECT_TRUE(strip.findChildren<QTimer*>().isEmpty());
}

TEST_F(ToolbarWindow, TheStripStandsBesideThePictureOnNarrowAndWideWindowsAndInTheZoom) {
  TfrmMorvanePhotosMain& window = Opened(true);
  QWidget* filmRollSave = window.frmFolder()->findChild<QWidget*>(QStringLiteral("btnSave"));
  ASSERT_NE(filmRollSave, nullptr);
  EXPECT_FALSE(filmRollSave->isHidden());  // the opening hides only buttons of the strip

  const QSize sizes[] = {{420, 700}, {800, 600}, {2400, 700}};
  for (const QSize& size : sizes) {
    window.resize(size);
    for (bool zoomed : {false, true}) {
      if (window.State().PhotoZoomedIn != zoomed) window.Action("actPhotosMagnifyChange")->trigger();
      ASSERT_EQ(window.State().PhotoZoomedIn, zoomed) << size.width();
      const QRect picture = InWindow(window, zoomed ? window.pnlImageContainer() : window.imgLomoPhoto());
      std::vector<QRect> shown;
      for (const QToolButton* button : window.Toolbar()->findChildren<QToolButton*>()) {
        if (button->isHidden()) continue;
        const QRect place = InWindow(window, button);
        EXPECT_FALSE(place.intersects(picture)) << button->objectName().toStdString() << " " << size.width();
        EXPECT_GE(place.left(), 262) << "over the settings column";
        for (const QRect& other : shown) EXPECT_FALSE(place.intersects(other)) << button->objectName().toStdString();
        shown.push_back(place);
      }
      // Every command and the three photo services.
      EXPECT_EQ(shown.size(), 13u);
    }
  }
}

TEST_F(ToolbarWindow, ARawPictureShowsTheReloadButtonAndEveryButtonKeepsAPlaceOfItsOwn) {
  TfrmMorvanePhotosMain& window = Opened(true);
  const fs::path raw = pictures_ / "b.dng";
  testing_support::WriteTinyDng(raw);
  OpenPicture(window, raw);
  ASSERT_EQ(window.State().FileNameBeforeChangeingToJPG, raw);
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().WaitingForFullSizeRAW; }));

  QToolButton* reload = Button(window, "btnRawReload");
  ASSERT_FALSE(reload->isHidden());
  EXPECT_EQ(reload->y(), 40);
  EXPECT_EQ(reload->toolTip(), "Reload using Kelvaro");
  std::vector<QRect> shown;
  for (const QToolButton* button : window.Toolbar()->findChildren<QToolButton*>()) {
    if (button->isHidden()) continue;
    for (const QRect& other : shown) EXPECT_FALSE(button->geometry().intersects(other)) << button->objectName().toStdString();
    shown.push_back(button->geometry());
  }
  EXPECT_EQ(shown.size(), 14u);

  // The button runs the reload; without a RAW file behind the picture that does nothing.
  window.State().FileNameBeforeChangeingToJPG.clear();
  int runs = 0;
  QObject::connect(window.Action("actRawReload"), &QAction::triggered, [&runs] { ++runs; });
  Click(reload);
  EXPECT_EQ(runs, 1);

  // A JPEG after it takes the button away again.
  OpenPicture(window, pictures_ / "a.jpg");
  EXPECT_TRUE(reload->isHidden());
  EXPECT_EQ(Button(window, "btnUndo")->y(), 80);
}

TEST_F(ToolbarWindow, OneBrushModeAfterAnotherLeavesTheMasksPanelOverTheHistogram) {
  TfrmMorvanePhotosMain& window = Opened();
  Key(&window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  Key(&window, QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier);
  Key(&window, QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier);
  Settle(window);
  Key(&window, QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier);
  Key(&window, QEvent::KeyRelease, Qt::Key_At, Qt::ShiftModifier);
  Key(&window, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  Settle(window);
  ASSERT_EQ(window.BrushPainting()->ActiveMode(), Brush::Darken);

  const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlMask"));
  ASSERT_TRUE(panel && !panel->isHidden());
  ASSERT_TRUE(InWindow(window, window.imgHistogram()).intersects(InWindow(window, panel)));
  // What the mouse finds at the top of the panel is the panel's: the clear button clears.
  auto* clear = window.findChild<QAbstractButton*>(QStringLiteral("btnClearMask"));
  ASSERT_NE(clear, nullptr);
  const QPoint at = InWindow(window, clear).center();
  QWidget* under = window.childAt(at);
  ASSERT_EQ(under, clear);
  int clears = 0;
  QObject::connect(window.Action("actClearMask"), &QAction::triggered, [&clears] { ++clears; });
  Click(under, under->mapFrom(&window, at));
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(window.State().ShowBurnedMode);
}

}  // namespace
}  // namespace quintaro
