#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/session/held_input.h"
#include "qt_application.h"

namespace quintaro {
namespace {

// A window that writes down the input it gets.
class RecordingWindow : public QWindow {
 public:
  std::vector<std::string> got;
  std::function<void(const std::string&)> onPress;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      got.push_back("press " + static_cast<QKeyEvent*>(event)->text().toStdString());
      if (onPress) onPress(static_cast<QKeyEvent*>(event)->text().toStdString());
    }
    if (event->type() == QEvent::KeyRelease) got.push_back("release " + static_cast<QKeyEvent*>(event)->text().toStdString());
    if (event->type() == QEvent::MouseButtonPress) got.push_back("click");
    if (event->type() == QEvent::Close) got.push_back("close");
    return QWindow::event(event);
  }
};

class RecordingWidget : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void Key(QWindow& window, QEvent::Type type, const char* text) {
  QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text));
  QCoreApplication::sendEvent(&window, &key);
}

void Click(QWindow& window) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
}

// The turns of the event loop in which the kept events are handed on, one in each.
void HandOn(const THeldInput& held) {
  QElapsedTimer waited;
  waited.start();
  while (held.Holding() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

TEST(HeldInput, InputWhileHeldReachesItsWindowAfterwardsInItsOrderOrNotAtAllWhenClosing) {
  testing_support::Application();
  RecordingWindow window;
  THeldInput held;

  Key(window, QEvent::KeyPress, "a");
  EXPECT_EQ(window.got, (std::vector<std::string>{"press a"}));  // nothing held: at once

  held.Hold();
  Key(window, QEvent::KeyPress, "b");
  Click(window);
  Key(window, QEvent::KeyRelease, "b");
  QCloseEvent close;  // a close goes through at once
  QCoreApplication::sendEvent(&window, &close);
  // What a window hands on to its widgets (a replayed event on its way) is not held again.
  RecordingWidget widget;
  QKeyEvent toWidget(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QCoreApplication::sendEvent(&widget, &toWidget);
  EXPECT_EQ(widget.keys, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.got, (std::vector<std::string>{"press a", "close"}));

  held.Release();
  Key(window, QEvent::KeyPress, "c");  // before the kept ones are handed on: after them
  HandOn(held);
  EXPECT_FALSE(held.Holding());
  EXPECT_EQ(window.got, (std::vector<std::string>{"press a", "close", "press b", "click", "release b", "press c"}));

  // Dropped: nothing of it arrives, and what comes after goes through.
  held.Hold();
  Key(window, QEvent::KeyPress, "d");
  held.Release(false);
  Key(window, QEvent::KeyPress, "e");
  QCoreApplication::processEvents();
  EXPECT_EQ(window.got.back(), "press e");
  EXPECT_EQ(window.got.size(), 7u);

  // Held for a window that is gone meanwhile: dropped without harm.
  auto gone = std::make_unique<RecordingWindow>();
  held.Hold();
  Key(*gone, QEvent::KeyPress, "f");
  gone.reset();
  held.Release();
  HandOn(held);
  EXPECT_EQ(window.got.size(), 7u);
}

// A key handed on that begins another hold (another turn) leaves the keys after it held,
// ahead of those pressed during the new hold; a window behind a dialog gets none of them.
TEST(HeldInput, AnEventThatBeginsAnotherHoldLeavesTheRestHeldFirstInLine) {
  testing_support::Application();
  RecordingWindow window, behind;
  THeldInput held([&](const QObject& receiver) { return THeldInput::TRoute{&receiver == &behind, nullptr}; });
  window.onPress = [&](const std::string& text) {
    if (text == "t") held.Hold();
  };
  held.Hold();
  for (const char* text : {"x", "t", "y", "z"}) Key(window, QEvent::KeyPress, text);
  Key(behind, QEvent::KeyPress, "w");
  held.Release();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // "t" holds again: no end
  EXPECT_EQ(window.got, (std::vector<std::string>{"press x", "press t"}));
  EXPECT_TRUE(held.Holding());
  Key(window, QEvent::KeyPress, "n");
  held.Release();
  HandOn(held);
  EXPECT_EQ(window.got, (std::vector<std::string>{"press x", "press t", "press y", "press z", "press n"}));
  EXPECT_TRUE(behind.got.empty());
}

// A kept key that opens a dialog: the keys kept after it reach the dialog in its own loop once
// it has the keyboard, as they would from the window system; a click on the window behind it
// goes nowhere; what comes after the dialog has closed reaches the window again.
TEST(HeldInput, AKeyThatOpensADialogLeavesTheKeysAfterItToTheDialog) {
  testing_support::Application();
  RecordingWindow window, dialog;
  bool dialogOpen = false, dialogFocused = false;
  THeldInput held([&](const QObject& receiver) {
    return THeldInput::TRoute{dialogOpen && &receiver == &window, &dialog, dialogFocused};
  });
  int keysBeforeFocus = 0;
  window.onPress = [&](const std::string& text) {
    if (text != "o") return;
    dialogOpen = true;
    QEventLoop loop;
    QTimer::singleShot(30, [&] { dialogFocused = true; });
    dialog.onPress = [&](const std::string& key) {
      keysBeforeFocus += dialogFocused ? 0 : 1;
      if (key == "\r") loop.quit();
    };
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    dialogOpen = false;
  };
  held.Hold();
  for (const char* text : {"o", "n"}) Key(window, QEvent::KeyPress, text);
  Click(window);
  for (const char* text : {"\r", "z"}) Key(window, QEvent::KeyPress, text);
  held.Release();
  HandOn(held);
  EXPECT_EQ(dialog.got, (std::vector<std::string>{"press n", "press \r"}));
  EXPECT_EQ(keysBeforeFocus, 0);
  EXPECT_EQ(window.got, (std::vector<std::string>{"press o", "press z"}));
}

}  // namespace
}  // namespace quintaro
