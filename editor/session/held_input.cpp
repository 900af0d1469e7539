#include "editor/session/held_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <cstddef>
#include <iterator>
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

}  // namespace

THeldInput::THeldInput(std::function<bool(const QObject&)> blocked) : blocked_(std::move(blocked)) {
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
  // step, during which a command could not wait for a preview run. Input that comes before
  // is kept behind the rest.
  release_asked_ = true;
  QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void THeldInput::Deliver() {
  if (!release_asked_) return;  // held again meanwhile
  holding_ = release_asked_ = false;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept = std::move(kept_);
  kept_.clear();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (holding_) {
      // An event handed on began another hold: the rest wait for it, ahead of what comes now.
      kept_.insert(kept_.begin(), std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(i)),
                   std::make_move_iterator(kept.end()));
      return;
    }
    auto& [receiver, event] = kept[i];
    // A dialog one of them opened takes the input, as it would have from the window system.
    if (receiver && !(blocked_ && blocked_(*receiver))) QCoreApplication::sendEvent(receiver.data(), event.get());
  }
}

bool THeldInput::eventFilter(QObject* watched, QEvent* event) {
  if (!holding_ || !watched || !KeptBack(*watched, event->type())) return false;
  kept_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
  return true;
}

}  // namespace quintaro
