/*
 * Works out angles and slider positions from plain numbers, keeping no state between calls.
 */
#include "editor/crop/rotation_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/numeric.h"

namespace quintaro {

// Adding 360 before the second remainder keeps the result from going negative: -90 becomes 270.
// The division drops any part of a quarter, so 100 turned left gives 190 and then 180.
int QuarterTurnLeft(int angle) { return ((angle + 90) % 360 + 360) % 360 / 90 * 90; }
int QuarterTurnRight(int angle) { return ((angle - 90) % 360 + 360) % 360 / 90 * 90; }

double StraightenAngle(TViewPoint start, std::optional<TViewPoint> end) {
  if (!end) return 0.0;
  const int dx = start.X - end->X, dy = start.Y - end->Y;
  if (dx == 0) return 0.0;
  double a = std::atan(static_cast<double>(dy) / dx) * 180.0 / std::numbers::pi;
  if (std::abs(dx) < std::abs(dy)) a -= 90.0;
  // Brings steep lines back to a small angle: from (0, 0) to (-10, 100) atan gives -84.3, the step
  // above makes it -174.3, and this one 5.7.
  if (a < -90.0) a += 180.0;
  return a;
}

int RotationSliderFromAngle(double degrees) {
  return RoundToIntClamped(degrees * kRotationStepsPerDegree, -kRotationSliderLimit, kRotationSliderLimit);
}

int RotationSliderAfterBlindDrag(int slider, TCropBlind blind, TViewPoint from, TViewPoint to) {
  int change = 0;
  switch (blind) {
    case TCropBlind::Left: change = to.Y - from.Y; break;
    case TCropBlind::Right: change = from.Y - to.Y; break;
    case TCropBlind::Top: change = from.X - to.X; break;
    case TCropBlind::Bottom: change = to.X - from.X; break;
  }
  return std::clamp(slider + change, -kRotationSliderLimit, kRotationSliderLimit);
}

}  // namespace quintaro
