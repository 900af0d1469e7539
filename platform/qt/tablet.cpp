/*
 * Follows the pen with an event filter on the application object: proximity events set or clear
 * the flag, and press, move and release also refresh the pressure. The getters return what the
 * last event left behind.
 */
#include "platform/qt/tablet.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace quintaro {

double NormalisedPressure(double pressure, bool deviceHasPressure) {
  // NaN has to be caught here: its comparisons are all false, so std::clamp would hand it back
  // unchanged.
  if (!deviceHasPressure || std::isnan(pressure)) return 1.0;
  return std::clamp(pressure, 0.0, 1.0);
}

TTablet::TTablet(QObject* parent) : QObject(parent) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

TTablet::~TTablet() {
  // The application may already be gone when this object dies, hence the second check.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool TTablet::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::TabletEnterProximity: pen_in_proximity_ = true; break;
    case QEvent::TabletLeaveProximity: pen_in_proximity_ = false; break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
      const auto* tablet = static_cast<QTabletEvent*>(event);
      const QPointingDevice* device = tablet->pointingDevice();
      const bool hasPressure = device && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
      pressure_ = NormalisedPressure(tablet->pressure(), hasPressure);
      // A pen whose proximity event was missed is near the tablet all the same.
      pen_in_proximity_ = true;
      break;
    }
    default: break;
  }
  // The base class returns false, so the event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}

}  // namespace quintaro
