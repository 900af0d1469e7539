#include "editor/session/held_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <utility>

namespace quintaro {

namespace {

// Input as the window system hands it to a window (the window passes it on to its widgets,
// menus and grabs), and a shortcut as it reaches its action. A close is not held: the
// program closes at once (a termination signal closes it the same way), and what is still
// read in the background is dropped.
bool KeptBack(const QObject& watched, QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return watched.isWindowType();
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

// How long a key waits for a dialog that has just opened to get the keyboard, at most.
constexpr std::chrono::milliseconds kDialogFocusWait{10};
constexpr int kDialogFocusWaits = 100;

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

}  // namespace

THeldInput::THeldInput(std::function<TRoute(const QObject&)> route) : route_(std::move(route)) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

THeldInput::~THeldInput() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void THeldInput::Hold() {
  holding_ = true;
  release_asked_ = false;
}

void THeldInput::Release(bool deliver) {
  if (!deliver) {
    holding_ = release_asked_ = false;
    kept_.clear();
    return;
  }
  // Handed on from the event loop, not from the caller: that may be a worker's finishing
  // step, during which a command could not wait for a preview run.
  release_asked_ = true;
  QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
}

// One event per turn of the event loop: one that opens a dialog runs that dialog's own loop,
// in which the next ones reach it.
void THeldInput::DeliverNext() {
  if (!release_asked_) return;  // held again meanwhile
  if (kept_.empty()) {
    holding_ = release_asked_ = false;
    return;
  }
  const QPointer<QObject>& receiver = kept_.front().first;
  QObject* target = receiver.data();
  if (target && route_) {
    const TRoute route = route_(*receiver);
    if (route.behindDialog && IsKey(kept_.front().second->type()) && route.dialog && !route.dialogFocused &&
        waits_for_dialog_ < kDialogFocusWaits) {
      // A dialog just opened takes the keys once it has the keyboard.
      ++waits_for_dialog_;
      QTimer::singleShot(kDialogFocusWait, this, [this] { DeliverNext(); });
      return;
    }
    if (route.behindDialog) target = IsKey(kept_.front().second->type()) ? route.dialog : nullptr;
  }
  waits_for_dialog_ = 0;
  const std::unique_ptr<QEvent> event = std::move(kept_.front().second);
  kept_.pop_front();
  // Asked for again before this event, in case it opens a dialog: its loop hands on the rest.
  QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
  if (!target) return;
  handing_on_ = event.get();
  QCoreApplication::sendEvent(target, event.get());
  handing_on_ = nullptr;
}

bool THeldInput::eventFilter(QObject* watched, QEvent* event) {
  if (!holding_ || !watched || event == handing_on_ || !KeptBack(*watched, event->type())) return false;
  kept_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
  return true;
}

}  // namespace quintaro
