/*
 * Tests how pen pressure is brought into 0 to 1 and how a TTablet follows pen events. The events
 * are built by hand and passed straight to eventFilter in the order enter, move, leave, so no
 * event loop or real pen is needed.
 */
#include "platform/qt/tablet.h"

#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QTabletEvent>

#include <cmath>

namespace quintaro {
namespace {

TEST(Tablet, PressureIsClampedAndDefaultsToFull) {
  EXPECT_DOUBLE_EQ(NormalisedPressure(0.25), 0.25);
  EXPECT_DOUBLE_EQ(NormalisedPressure(-0.5), 0.0);
  EXPECT_DOUBLE_EQ(NormalisedPressure(1.7), 1.0);
  // NaN compares false with both bounds, so clamping alone would let it through.
  EXPECT_DOUBLE_EQ(NormalisedPressure(std::nan("")), 1.0);
  EXPECT_DOUBLE_EQ(NormalisedPressure(0.0, false), 1.0);  // a pen without pressure
}

TEST(Tablet, FollowsProximityAndPressureAndLeavesEventsToQt) {
  TTablet tablet;
  // Called through the QObject base, as Qt calls an installed filter.
  QObject& filter = tablet;
  QObject target;
  EXPECT_FALSE(tablet.PenInProximity());
  EXPECT_DOUBLE_EQ(tablet.PressureValue(), 1.0);

  QPointingDevice pen(QStringLiteral("pen"), 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  const auto tabletEvent = [&](QEvent::Type type, double pressure) {
    return QTabletEvent(type, &pen, QPointF(5, 5), QPointF(5, 5), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                        Qt::LeftButton, Qt::LeftButton);
  };
  QTabletEvent enter = tabletEvent(QEvent::TabletEnterProximity, 0);
  EXPECT_FALSE(filter.eventFilter(&target, &enter));
  EXPECT_TRUE(tablet.PenInProximity());
  QTabletEvent move = tabletEvent(QEvent::TabletMove, 0.4);
  EXPECT_FALSE(filter.eventFilter(&target, &move));  // not taken: Qt makes the mouse events
  EXPECT_DOUBLE_EQ(tablet.PressureValue(), 0.4);
  // This event carries pressure 0, which must not replace the 0.4 of the last move.
  QTabletEvent leave = tabletEvent(QEvent::TabletLeaveProximity, 0);
  filter.eventFilter(&target, &leave);
  EXPECT_FALSE(tablet.PenInProximity());
  EXPECT_DOUBLE_EQ(tablet.PressureValue(), 0.4);  // the last pressure stays
}

}  // namespace
}  // namespace quintaro
