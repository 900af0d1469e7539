/*
 * Drives the editor's main window, its small dialogs and its skin controls with events made by
 * hand, then compares geometry, texts and colours with fixed values. Tests on the main window open
 * it through the fixture's Create; the others build the form or control directly. A modal dialog
 * blocks its caller, so the action that ends it is queued with WhenModal before the dialog opens.
 * Widget tests outside the fixture fetch the Qt application first, because a QWidget cannot exist
 * without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <set>
#include <thread>

#include "editor_window_fixture.h"
#include "desktop_tools.h"
#include "services/dictionary_fixture.h"
#include "editor/controls/skin_check_box_widget.h"
#include "editor/controls/skin_reset_button_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/window/double_esc_question_form.h"
#include "editor/window/help_lines.h"
#include "editor/window/help_overlay_form.h"
#include "editor/window/hud_form.h"
#include "editor/window/input_box_form.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "editor/window/second_monitor_form.h"
#include "editor/window/small_forms_layout.h"
#include "editor/window/splash_form.h"
#include "editor/window/title_strip_layout.h"
#include "engine/thread_runner.h"
#include "dialogs/settings_window.h"
#include "manual_clock.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/dictionary/dictionary_files.h"
#include "services/program/exception_log.h"
#include "services/program/exe_version.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Runs `act` once the modal dialog that the caller opens next is running.
void WhenModal(std::function<void(QWidget*)> act) {
  // A zero timer fires only once an event loop runs, and the first one to run is the dialog's own,
  // when the dialog is already the active modal widget. So this call has to come before the
  // blocking one, and act has to end the dialog or the test would wait in it forever.
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

class SmallForms : public testing_support::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    InstallExceptionLogSink();
  }

  TfrmMorvanePhotosMain& Create() {
    TEditorEnvironment environment = BaseEnvironment();
    // The base environment's online services give way to a default-made set. The environment is
    // moved into the window, so this has to happen first.
    environment.online = TOnlineServices{};
    return OpenWindow(std::move(environment));
  }

  // sendEvent delivers at once and takes no ownership, so the event can live on the stack and its
  // effect can be checked on the next line. autoRepeat marks the repeats that a held key produces.
  static void Key(QWidget* target, QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
  }

};

TEST_F(SmallForms, TheTitleStripHangsOnTheTopRightCorner) {
  TfrmMorvanePhotosMain& window = Create();
  window.show();
  // The strip is laid out for a design width, and another width moves the parts by the difference
  // without stretching them. In a window 50 pixels wider than the design, a part designed at left
  // 10 has to stand at 60.
  for (const int width : {window.width(), 1300}) {
    window.resize(width, 700);
    const int shift = width - kTitleStripDesignWidth;
    for (const TTitleStripPart& part : kTitleStripParts) {
      const auto* widget = window.findChild<QWidget*>(QString::fromUtf8(part.name.data(), part.name.size()));
      ASSERT_NE(widget, nullptr) << part.name;
      EXPECT_EQ(widget->geometry(), QRect(part.left + shift, part.top, part.width, part.height)) << part.name;
    }
    window.ShowInformation("Saved");
    // QRect::right is the last pixel inside, one less than left plus width, so 1 is added to get
    // the edge.
    EXPECT_EQ(window.lblInformation()->geometry().right() + 1, kInformationRight + shift);
    for (int step = 1; step <= 4; ++step) {
      window.ShowWaitingIndicator(step);
      // Step 1 puts the indicator at 308 and step 4 at 368, both moved by the same shift as the
      // strip.
      EXPECT_EQ(window.shpWaitingIndicator()->x(), 288 + 20 * step + shift);
      EXPECT_FALSE(window.shpWaitingIndicator()->isHidden());
    }
    window.HideWaitingIndicator();
    EXPECT_TRUE(window.shpWaitingIndicator()->isHidden());
  }
  // The export's controls wait for an export.
  EXPECT_TRUE(window.btnBreakExportThread()->isHidden());
  EXPECT_TRUE(window.prgExportProgress()->isHidden());
}

TEST_F(SmallForms, AtMostOneLitPictureAndItGoesWhenTheMouseLeavesIt) {
  TfrmMorvanePhotosMain& window = Create();
  window.show();
  auto enter = [](QWidget* w) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &event);
  };
  auto* closeLit = window.findChild<QWidget*>("imgCloseHover");
  auto* minimizeLit = window.findChild<QWidget*>("imgMinimizeHover");
  enter(window.findChild<QWidget*>("imgCloseOff"));
  EXPECT_EQ(window.HoverPicture(), closeLit);
  EXPECT_TRUE(closeLit->isVisible());
  EXPECT_EQ(closeLit->x(), window.findChild<QWidget*>("imgCloseOff")->x());
  // No leave event was sent for the close picture, so entering a second picture has to put out the
  // first by itself.
  enter(window.findChild<QWidget*>("imgMinimizeOff"));
  EXPECT_FALSE(closeLit->isVisible());
  EXPECT_TRUE(minimizeLit->isVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(minimizeLit, &leave);
  EXPECT_FALSE(minimizeLit->isVisible());
  EXPECT_EQ(window.HoverPicture(), nullptr);
  // A pointer that jumps off the window in one move: the lit picture goes on the window's
  // leave, or at the latest when the timer finds the pointer elsewhere.
  QWidget* closeOff = window.findChild<QWidget*>("imgCloseOff");
  // The first pass sends the window's leave and expects the picture out at once; the second sends
  // none and relies on the window's timer.
  for (bool windowLeave : {true, false}) {
    // The real pointer is put on the picture first, because the timer looks at it: otherwise the
    // picture could go out before the jump is made.
    QCursor::setPos(closeOff->mapToGlobal(QPoint(2, 2)));
    enter(closeOff);
    ASSERT_TRUE(closeLit->isVisible());
    QCursor::setPos(window.mapToGlobal(QPoint(-50, -50)));
    if (windowLeave) {
      QCoreApplication::sendEvent(&window, &leave);
    } else {
      // Keeps events running for 300 ms, within which the window must have noticed that the
      // pointer is gone.
      QEventLoop wait;
      QTimer::singleShot(300, &wait, &QEventLoop::quit);
      wait.exec();
    }
    EXPECT_FALSE(closeLit->isVisible()) << windowLeave;
    EXPECT_EQ(window.HoverPicture(), nullptr);
  }

  // The lit close picture closes the window like the normal one.
  enter(window.findChild<QWidget*>("imgCloseOff"));
  static_cast<QAbstractButton*>(closeLit)->click();
  EXPECT_TRUE(window.State().GoingToClose);
  EXPECT_TRUE(window.LastCloseOutcome());
}

TEST_F(SmallForms, AMessageFromAWorkerReachesTheInformationLineThroughTheDispatcher) {
  TfrmMorvanePhotosMain& window = Create();
  // Written by the worker and read here while pumping, hence atomic. It is set after
  // ShowInformation has returned, so the pump goes on at least until that call is through.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    window.ShowInformation("Export finished");
    done = true;
  });
  // This thread works off the dispatcher while it waits; joining first would stop the pumping for
  // as long as the worker runs.
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(window.lblInformation()->text(), "Export finished");
  EXPECT_EQ(window.lblInformation()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(SmallForms, F1ShowsTheHelpOverTheWholeWindowWhileItIsHeld) {
  TfrmMorvanePhotosMain& window = Create();
  window.show();
  window.resize(1200, 800);
  Key(&window, QEvent::KeyPress, Qt::Key_F1);
  ASSERT_NE(window.MainHelp(), nullptr);
  EXPECT_TRUE(window.MainHelp()->isVisibleTo(&window));
  // The overlay reaches 100 pixels past the window on each side: 1200 + 2 * 100 = 1400 and 800 + 2
  // * 100 = 1000.
  EXPECT_EQ(window.MainHelp()->geometry(), QRect(-100, -100, 1400, 1000));
  // The panel's geometry is in the overlay's coordinates, which start at -100, so it has to be
  // mapped to the window. A panel centred at 699, 499 in the overlay comes out at 599, 399, the
  // centre QRect gives for 1200 by 800.
  EXPECT_EQ(window.MainHelp()->mapTo(&window, window.MainHelp()->pnlHelp()->geometry().center()),
            QRect(0, 0, 1200, 800).center());
  Key(&window, QEvent::KeyRelease, Qt::Key_F1, true);  // a repeat is no release
  EXPECT_TRUE(window.MainHelp()->isVisibleTo(&window));
  Key(&window, QEvent::KeyRelease, Qt::Key_F1);
  EXPECT_FALSE(window.MainHelp()->isVisibleTo(&window));
  // Also while a preview is computed: the press is not lost.
  window.State().ThreadRunning = true;
  Key(&window, QEvent::KeyPress, Qt::Key_F1);
  EXPECT_TRUE(window.MainHelp()->isVisibleTo(&window));
  Key(&window, QEvent::KeyRelease, Qt::Key_F1);
  EXPECT_FALSE(window.MainHelp()->isVisibleTo(&window));
}

TEST(HelpLines, EveryLineIsAnOriginalOfTheShippedDictionary) {
  const std::set<QString> translated = testing_support::ShippedTranslatedOriginals();
  std::vector<std::string_view> lines(kMainHelpFirstColumn.begin(), kMainHelpFirstColumn.end());
  lines.insert(lines.end(), kMainHelpSecondColumn.begin(), kMainHelpSecondColumn.end());
  lines.insert(lines.end(), kBrushHelpLines.begin(), kBrushHelpLines.end());
  // A fixed total: a line added to or dropped from the three tables has to be matched here and in
  // the overlay test, which counts the same 65.
  EXPECT_EQ(lines.size(), 65u);
  // The dictionary looks texts up without the blanks around them.
  for (std::string_view line : lines)
    EXPECT_TRUE(translated.count(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed()))
        << "no translation for \"" << line << "\"";
}

TEST_F(SmallForms, TheHelpOverlaysAreTranslatedWhenMade) {
  // The fixed keyboard names only pl, so the Polish texts are expected whatever the machine's own
  // language is.
  auto dictionary = std::make_shared<TranslationDictionary>(
      QStringLiteral("Quintaro"), DictionaryFolders{QUINTARO_BIN_DIR, home_.data() / "Tarvolt" / "Quintaro"},
      std::make_shared<testing_support::FixedKeyboard>(std::vector<std::string>{"pl"}));
  QWidget mainWindow;
  TMainHelp main(&mainWindow, *dictionary);
  TBrushHelp brush(&mainWindow, *dictionary);
  // A set drops duplicates, so a size of 65 means 65 different texts on the labels of both
  // overlays.
  std::set<QString> shown;
  for (const THelpOverlay* overlay : {static_cast<THelpOverlay*>(&main), static_cast<THelpOverlay*>(&brush)})
    for (const QLabel* label : overlay->findChildren<QLabel*>()) shown.insert(label->text());
  EXPECT_EQ(shown.size(), 65u);
  EXPECT_TRUE(shown.count("F1 - Pomoc"));
  EXPECT_TRUE(shown.count(QString::fromUtf8("B dwukrotnie - Wyzeruj jasność")));  // its line ends in a blank
  EXPECT_TRUE(shown.count(QString::fromUtf8("Escape - Zakończ rysowanie maski")));
}

// Controls are matched to pictures by object name, so the names are set before ApplySkinPictures
// runs on their parent. The panel is not part of the window: the pictures go to the children of
// the widget passed in.
TEST_F(SmallForms, TheSkinReachesTheControlsByTheirNames) {
  TfrmMorvanePhotosMain& window = Create();
  QWidget panel;
  auto* temperature = new TSkinSlider(&panel);
  temperature->setObjectName("gbrTemperature");
  auto* red = new TSkinSlider(&panel);
  red->setObjectName("gbrRedContrast");
  auto* film = new TSkinCheckBox(&panel);
  film->setObjectName("chkFilm");
  auto* basics = new TSkinSwitch(&panel);
  basics->setObjectName("chkBasics");
  auto* reset = new TSkinResetButton(&panel);
  reset->setObjectName("btnResetBasics");
  // A name the skin has no ruler for: the slider has to stay without one instead of getting a
  // default.
  auto* stranger = new TSkinSlider(&panel);
  stranger->setObjectName("gbrSomethingElse");
  window.ApplySkinPictures(&panel);
  const TSkinPictures& skin = window.SkinPictures();
  EXPECT_EQ(temperature->Ruler().width(), skin.Picture(TSkinPicture::RulerTemp).Width());
  EXPECT_EQ(red->Ruler().width(), skin.Picture(TSkinPicture::RulerShort).Width());
  EXPECT_NE(red->Ruler().width(), skin.Picture(TSkinPicture::RulerLong).Width());
  EXPECT_EQ(temperature->Thumb().size(), QSize(11, 17));
  EXPECT_EQ(film->CheckedPicture().size(), QSize(15, 15));
  EXPECT_EQ(basics->CheckedPicture().size(), QSize(28, 15));
  EXPECT_FALSE(reset->Glyph().isNull());
  EXPECT_TRUE(stranger->Ruler().isNull());
  // The skin's transparent colour shows nothing.
  EXPECT_EQ(qAlpha(film->CheckedPicture().toImage().pixel(0, 14)), 0);
}

TEST_F(SmallForms, CursorsComeFromTheirFilesWithTheirHotSpots) {
  TfrmMorvanePhotosMain& window = Create();
  // A bitmap shape shows that a picture was loaded and not one of Qt's standard cursors. The hot
  // spot is the pixel that counts as the pointer's position, so a wrong one shifts where clicks
  // land.
  EXPECT_EQ(window.Cursor(5).shape(), Qt::BitmapCursor);
  EXPECT_EQ(window.Cursor(5).hotSpot(), QPoint(12, 12));
  EXPECT_EQ(window.Cursor(3).hotSpot(), QPoint(2, 29));
}

TEST_F(SmallForms, F2ShowsTheSettingsAndOneScreenKeepsTheSecondMonitorHidden) {
  TfrmMorvanePhotosMain& window = Create();
  ASSERT_NE(window.SettingsForm(), nullptr);
  EXPECT_EQ(window.actSettings()->shortcut(), QKeySequence(Qt::Key_F2));
  // Set only from inside the dialog, so it also proves that one opened.
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    shown = modal == window.SettingsForm();
    window.SettingsForm()->ExportSizeButton(TExportSize::esEmail)->click();
    window.SettingsForm()->btnOK()->click();
  });
  // Triggering the action does not depend on keyboard focus; its shortcut was checked on its own.
  // The call has to return only after OK, as the checks below read the result.
  window.actSettings()->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(window.Settings().ExportSize(), TExportSize::esEmail);
  EXPECT_FALSE(window.SecondMonitorForm()->isVisible());
}

TEST_F(SmallForms, TheHudShowsDotsOrTextLowOverThePictureAndGoesAfterASecond) {
  QWidget host;
  host.resize(1600, 900);
  // One instance is shared behind static calls. The host has to be known before the first
  // ShowInfo, which makes the form as its child.
  TfrmHUD::SetHost(&host);
  TSkinSlider slider;
  slider.SetRange(-100, 100);
  // The dots show where the value lies in the slider's range: 20 at the top, 100, and none at the
  // bottom, -100.
  slider.SetValue(100);
  TfrmHUD::ShowInfo("Brightness", slider);
  TfrmHUD* hud = TfrmHUD::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->parentWidget(), &host);
  EXPECT_EQ(hud->geometry(), QRect(839, 751, 161, 65));
  EXPECT_EQ(hud->lblSettingsName()->text(), "Brightness");
  EXPECT_EQ(hud->lblSettingsValue()->text(), QString(20, '.'));
  EXPECT_TRUE(hud->lblSettingsValue()->alignment() & Qt::AlignLeft);
  slider.SetValue(-100);
  TfrmHUD::ShowInfo("Brightness", slider);
  EXPECT_EQ(hud->lblSettingsValue()->text(), "");
  // This overload takes a finished text instead of a slider and centres it, while dots start at
  // the left.
  TfrmHUD::ShowInfo("Desaturation", QStringLiteral("Sepia"));
  EXPECT_EQ(TfrmHUD::Instance(), hud);  // made once, kept
  EXPECT_EQ(hud->lblSettingsValue()->text(), "Sepia");
  EXPECT_TRUE(hud->lblSettingsValue()->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(hud->isVisibleTo(&host));
  EXPECT_TRUE(hud->tmrHide().isActive());
  EXPECT_EQ(hud->tmrHide().interval(), 1000);
  // Fires the timer by hand instead of waiting a second. The empty braces stand for the private
  // argument of QTimer's timeout signal.
  emit hud->tmrHide().timeout({});
  EXPECT_FALSE(hud->isVisibleTo(&host));
}

TEST_F(SmallForms, TheInputBoxReturnsTheTextOnOkAndTheGivenValueWhenCancelled) {
  QWidget owner;
  owner.setGeometry(100, 100, 1000, 700);
  const QString longMessage = QString(60, 'W');
  TfrmInputBox box("Template", longMessage, "Mine", &owner);
  const int textWidth = QFontMetrics(box.edtInput()->font()).horizontalAdvance(longMessage);
  // Makes sure the font leads to the growing case; a narrower text would give the minimum width
  // and say nothing about growth.
  ASSERT_GE(textWidth, 192);
  EXPECT_EQ(box.width(), textWidth + 20);
  EXPECT_EQ(box.height(), 88);
  EXPECT_EQ(box.geometry().center(), owner.geometry().center());
  // A short message gets the minimum: 192 for the text plus the same 20 make 212.
  EXPECT_EQ(TfrmInputBox("Template", "Name:", "", &owner).width(), 212);

  WhenModal([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>("edtInput");
    edit->setText("Typed but cancelled");
    static_cast<QDialog*>(modal)->reject();
  });
  // On cancel the fourth argument comes back, neither the typed text nor the initial Old.
  EXPECT_EQ(TfrmInputBox::Input("Template", "Name:", "Old", "(cancelled)", &owner), "(cancelled)");
  WhenModal([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>("edtInput");
    edit->setText("Winter");
    emit edit->returnPressed();  // Enter is OK
  });
  EXPECT_EQ(TfrmInputBox::Input("Template", "Name:", "Old", "(cancelled)", &owner), "Winter");
}

TEST_F(SmallForms, TheQuestionCoversTheMainWindowAndClosingItWithoutAButtonIsNo) {
  QWidget mainWindow;
  mainWindow.setGeometry(0, 0, 1280, 720);
  {
    TDoubleEscPressQuestion question(&mainWindow);
    EXPECT_EQ(question.geometry(), mainWindow.geometry());
    EXPECT_EQ(question.pnlQuestion()->size(), QSize(547, 216));
    question.chkNeverAgain()->click();
    // Closes the dialog with no button pressed, which has to count as No while the tick set before
    // it ran is still reported.
    WhenModal([&](QWidget*) { question.close(); });
    question.exec();
    EXPECT_EQ(question.Answer().Answer, TDoubleEscPressAnswer::aNo);
    EXPECT_TRUE(question.Answer().NeverAskAgain);
  }
  // Ask makes its own dialog, so the button can be reached only through the active modal widget.
  WhenModal([](QWidget* modal) { modal->findChild<QPushButton*>("btnYes")->click(); });
  EXPECT_EQ(TDoubleEscPressQuestion::Ask(&mainWindow).Answer, TDoubleEscPressAnswer::aYes);
  WhenModal([](QWidget* modal) { modal->findChild<QPushButton*>("btnNo")->click(); });
  EXPECT_EQ(TDoubleEscPressQuestion::Ask(&mainWindow).Answer, TDoubleEscPressAnswer::aNo);
}

TEST_F(SmallForms, TheAboutBoxShowsItsPictureAndTheVersionAndAClickClosesIt) {
  QWidget mainWindow;
  mainWindow.setGeometry(0, 0, 1280, 720);
  TfrmSplash about(fs::path(QUINTARO_BIN_DIR) / "UserInterface", &mainWindow);
  EXPECT_EQ(about.size(), QSize(578, 386));
  EXPECT_EQ(about.imgSplash()->pixmap().size(), QSize(578, 386));
  EXPECT_EQ(about.pos(), QPoint((1280 - 578) / 2, (720 - 386) / 2));
  // The press goes to the picture and not to the form, since the picture is as large as the form
  // and lies over it.
  WhenModal([&](QWidget*) {
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(about.imgSplash(), &click);
  });
  EXPECT_EQ(about.exec(), QDialog::Accepted);
  EXPECT_EQ(about.lblVersion()->text(), "ver. " + GetExeVersionText());
  EXPECT_EQ(GetExeVersionText(), "0.1.0.0");
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

// The thumb is 11 pixels wide in a slider of 160, so its left edge travels from 0 to 149, and the
// range -100 to 100 is spread over these 149 pixels.
TEST(SkinSlider, ValueFollowsTheThumbAndEveryChangeIsAnnounced) {
  testing_support::Application();
  TSkinSlider slider;
  slider.resize(160, 17);
  slider.SetRange(-100, 100);
  std::vector<int> changes;
  int started = 0, stopped = 0;
  QObject::connect(&slider, &TSkinSlider::Changed, [&](int v) { changes.push_back(v); });
  QObject::connect(&slider, &TSkinSlider::TrackingStarted, [&] { ++started; });
  QObject::connect(&slider, &TSkinSlider::TrackingStopped, [&] { ++stopped; });
  slider.SetValue(500);  // clamped
  slider.SetValue(100);  // no change, no announcement
  EXPECT_EQ(changes, std::vector<int>{100});
  EXPECT_EQ(slider.ThumbRect(), QRect(149, 0, 11, 17));
  slider.SetValue(0);
  // Value 0 is half of the travel, 74.5, rounded to 75.
  EXPECT_EQ(slider.ThumbRect().left(), 75);
  // On release, Qt no longer counts the button that caused the event among the pressed ones, so
  // the helper does the same.
  auto mouse = [&](QEvent::Type type, int x) {
    QMouseEvent event(type, QPointF(x, 8), QPointF(x, 8), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &event);
  };
  mouse(QEvent::MouseButtonPress, 2);  // on the ruler's left end: the thumb jumps there
  EXPECT_EQ(slider.Value(), -100);
  EXPECT_TRUE(slider.Tracking());
  mouse(QEvent::MouseMove, 300);  // dragged beyond the end
  EXPECT_EQ(slider.Value(), 100);
  mouse(QEvent::MouseButtonRelease, 80);  // the middle, to the pixel
  // With 149 pixels for 200 values a pixel is worth about 1.3, so the exact middle can be missed
  // by one.
  EXPECT_NEAR(slider.Value(), 0, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
  // An empty range: the thumb stays at the left, no division.
  slider.SetRange(5, 5);
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_EQ(slider.ThumbRect().left(), 0);
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

// The picture is scaled by the smaller of 1600 / 400 = 4 and 900 / 300 = 3, so it becomes 1200 by
// 900. The 400 pixels left over in width are split, which puts its left edge at 200.
TEST(SecondMonitorWindow, TheSmallerPictureFillsTheWindowInItsProportions) {
  testing_support::Application();
  QWidget owner;
  TfrmSecondMonitor window(&owner);
  window.resize(1600, 900);
  window.imgSecondImage()->resize(1600, 900);
  window.imgSecondImage()->SetPicture(QImage(400, 300, QImage::Format_RGB32));
  EXPECT_EQ(window.imgSecondImage()->PictureRect(), QRect(200, 0, 1200, 900));
}

}  // namespace
}  // namespace quintaro
