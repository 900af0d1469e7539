// Strokes on the overlay: a press starts one where the button went down, moves lay dabs
// along the mouse's path (or erase with the right button), the release and the mouse leaving
// the picture area end it.

#include <algorithm>

#include "editor/brushes/brush_painting.h"

namespace quintaro {

TViewPoint TBrushPainting::MaskPointOf(TViewPoint point) {
  const Bitmap& mask = ActiveMask();
  const TViewRect picture = !state_.PhotoZoomedIn ? host_.FittedPictureRect() : TViewRect{};
  return MaskPixelOf(point, state_.PhotoZoomedIn, picture, mask.Width(), mask.Height());
}

TDabBrush TBrushPainting::DabBrush(const TBrushMouse& mouse) const {
  TDabBrush brush;
  brush.Strength = controls_.Strength;
  // Ctrl and Alt turn the two switches the other way while they are held.
  brush.EdgeSensitive = controls_.EdgeSensitive != mouse.Ctrl;
  brush.LowerFlow = controls_.LowerFlow != mouse.Alt;
  brush.BlurPainting = MaskBlurModeOn;
  brush.BluredMask = &blured_mask_;
  brush.Tone = controls_.Tone;
  brush.Colour = controls_.Colour;
  // The pressure counts only for events that come from the pen.
  brush.PenDown = mouse.FromPen && host_.PenInProximity();
  brush.Pressure = brush.PenDown ? host_.PenPressure() : 1.0;
  return brush;
}

void TBrushPainting::StepBrushSize(int step) {
  const int slider = std::clamp(controls_.BrushSize, kMinBrushSize, kMaxBrushSize);
  controls_.BrushSize = std::clamp(slider + step, std::max(kMinBrushSize, 5), kMaxBrushSize);
}

bool TBrushPainting::WheelStep(int steps, bool ctrl, int windowHeight) {
  if (ctrl) {
    BrushStrengthChanging = true;
    controls_.Strength = std::clamp(controls_.Strength + 4 * steps, 1, 255);
    return false;
  }
  if (steps < 0) {
    controls_.BrushSize = std::max(kMinBrushSize, controls_.BrushSize + steps);
    return true;
  }
  controls_.BrushSize = std::min(controls_.BrushSize + steps, std::max(kMinBrushSize, windowHeight / 2));
  return false;
}

void TBrushPainting::MouseDown(TBrushButton button, const TBrushMouse& mouse) {
  if (!mode_) return;
  // The mapping onto the picture and the shown result are the preview run's while it computes.
  const std::optional<TEngineAccess> access = TakeEngines("Brush stroke");
  if (!access) return;
  (button == TBrushButton::Left ? left_down_ : right_down_) = true;
  host_.ShowNavigatorButton(false);
  last_mouse_ = mouse.Point;
  prior_x_ = prior_y_ = -1;
  // The stroke starts under the press: a click lays one dab, and a fast first move (or moves
  // the window system merged) is joined to it. An Alt press picks the reference colour there
  // instead, for as long as Alt stays held.
  if (button == TBrushButton::Left && mouse.Alt) {
    const TViewPoint p = MaskPointOf(mouse.Point);
    reference_.Colour = source_.ColourNear(p.X, p.Y);
    prior_x_ = p.X;
    prior_y_ = p.Y;
    return;
  }
  StrokeTo(mouse);
}

void TBrushPainting::StrokeTo(const TBrushMouse& mouse) {
  Bitmap& mask = ActiveMask();
  const int radius = std::max(1, controls_.BrushSize);
  const TViewPoint p = MaskPointOf(mouse.Point);
  last_rect_ = DabDirtyRect(p.X, p.Y, prior_x_, prior_y_, radius, mask.Width(), mask.Height());
  if (tones_range_ != controls_.Tone) {
    tones_ = MakeToneTable(controls_.Tone);
    tones_range_ = controls_.Tone;
  }
  if (right_down_) {
    ForEachStrokeDab(prior_x_, prior_y_, p.X, p.Y, radius, [&](int x, int y) {
      EraseDab(mask, source_, tones_, controls_.Colour, mouse.Ctrl, x, y, radius);
    });
  } else {
    const TDabBrush brush = DabBrush(mouse);
    reference_.Held = mouse.Alt;
    ForEachStrokeDab(prior_x_, prior_y_, p.X, p.Y, radius, [&](int x, int y) {
      PaintDab(mask, source_, tones_, brush, reference_, x, y, radius);
    });
  }
  prior_x_ = p.X;
  prior_y_ = p.Y;
  if (!last_rect_.Empty()) ComposePreview(last_rect_);
}

bool TBrushPainting::MouseMove(const TBrushMouse& mouse) {
  if (!mode_) return false;
  const bool outline = !IsBrushButtonDown();
  if (outline || mouse.Point == last_mouse_) {
    last_mouse_ = mouse.Point;
    return outline;
  }
  // A move the run holds back is joined to the next: the stroke keeps its last point.
  const std::optional<TEngineAccess> access = TakeEngines("Brush stroke");
  if (!access) return false;
  StrokeTo(mouse);
  last_mouse_ = mouse.Point;
  return false;
}

void TBrushPainting::MouseUp() {
  if (!mode_) return;
  left_down_ = right_down_ = false;
  const std::optional<TEngineAccess> access = TakeEngines("Brush stroke");
  if (!access) return;
  if (state_.PhotoZoomedIn) host_.ShowNavigatorButton(true);
  StoreMasks(false);
}

void TBrushPainting::MouseLeave() {
  if (!mode_) return;
  left_down_ = right_down_ = false;
  StoreMasks(true);
}

}  // namespace quintaro
