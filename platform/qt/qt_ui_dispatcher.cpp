#include "platform/qt/qt_ui_dispatcher.h"

#include <QMetaObject>

namespace quintaro {

QtUiDispatcher::QtUiDispatcher() : receiver_(std::make_unique<QObject>()) {}

QtUiDispatcher::~QtUiDispatcher() {
  // Nobody may be left waiting for a call that would never run.
  if (IsUiThread()) ProcessQueuedCalls();
}

void QtUiDispatcher::WakeUiThread() {
  // The event loop runs the queue; a UI wait outside it runs the queue itself.
  QMetaObject::invokeMethod(receiver_.get(), [this] { ProcessQueuedCalls(); }, Qt::QueuedConnection);
}

void InstallQtUiDispatcher() { InstallDispatcher(std::make_shared<QtUiDispatcher>()); }

}  // namespace quintaro
