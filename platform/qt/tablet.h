#pragma once
// The pen tablet: whether a pen is near the tablet and its last pressure, from Qt's tablet
// events. It watches the application's events (proximity reaches only the application) and
// leaves every tablet event unaccepted, so Qt goes on to make the mouse events that paint.
// Without a tablet nothing arrives: no pen, pressure 1.

#include <QObject>

namespace quintaro {

// A pressure as the brushes use it: 0..1; NaN, and a device without pressure, count as 1.
double NormalisedPressure(double pressure, bool deviceHasPressure = true);

class TTablet : public QObject {
 public:
  // Installs itself on the application (when there is one).
  explicit TTablet(QObject* parent = nullptr);
  ~TTablet() override;

  bool PenInProximity() const { return pen_in_proximity_; }
  // The last pressure 0..1; it stays between events.
  double PressureValue() const { return pressure_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool pen_in_proximity_ = false;
  double pressure_ = 1.0;
};

}  // namespace quintaro
