#pragma once
// The picture's turns outside the parameter record: quarter turns, the straighten line's
// angle, the rotation slider (1/8 degree a step) and rotating by dragging on the blinds
// round the crop frame.

#include <optional>

#include "editor/preview/view_geometry.h"

namespace quintaro {

// The rotation slider counts eighths of a degree, up to 45 degrees either way.
inline constexpr int kRotationStepsPerDegree = 8;
inline constexpr int kRotationSliderLimit = 360;
// Lens and perspective sliders.
inline constexpr int kLensSliderLimit = 100;

// Ctrl+, adds a quarter turn, Ctrl+. takes one away; always 0, 90, 180 or 270.
int QuarterTurnLeft(int angle);
int QuarterTurnRight(int angle);

// The angle (degrees, positive counter-clockwise) that makes the line from `start` to `end`
// level, or upright when it is closer to vertical. No end (released without a move) and a
// line of no width give 0.
double StraightenAngle(TViewPoint start, std::optional<TViewPoint> end);

// The slider position for an angle in degrees, kept within the slider.
int RotationSliderFromAngle(double degrees);

enum class TCropBlind { Left, Right, Top, Bottom };
// The rotation slider after a drag on a blind from `from` to `to`: one step a pixel, down
// the left blind and right along the bottom one turning counter-clockwise; kept within
// the slider.
int RotationSliderAfterBlindDrag(int slider, TCropBlind blind, TViewPoint from, TViewPoint to);

}  // namespace quintaro
