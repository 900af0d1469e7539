#include "editor/preview/view_geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/numeric.h"

namespace quintaro {

namespace {

int Round(double value) { return RoundToIntClamped(value, INT_MIN / 2, INT_MAX / 2); }

// a x b / c, rounded; 0 when c is 0.
int ScaledRound(double a, double b, double c) { return c == 0 ? 0 : Round(a * b / c); }

constexpr int kMargin = kFittedPictureMargin;

// Each rectangle is exactly the size the picture is shown at: measured from both sides of
// the box, a rectangle came out one pixel larger whenever the space left over was odd, so a
// small picture was made one pixel larger than itself (and blurred) and a large one one row
// taller than its proportions, then shrunk again to fit.
TViewRect CentredAtOwnSize(int Wc, int Hc, int w, int h) { return CentredInBox(Wc, Hc, {w, h}); }

TViewRect ScaledToWidth(int Wc, int Hc, int w, int h) {
  const int shownHeight = ScaledRound(h, Wc, w);
  const int top = (Hc - shownHeight) / 2 + kMargin;
  return {kMargin, top, Wc + kMargin, top + shownHeight};
}

// Whether a picture of w x h scaled into Wc x Hc fills the width (else the height).
bool FillsWidth(int Wc, int Hc, int w, int h) {
  return static_cast<std::int64_t>(Hc) * w > static_cast<std::int64_t>(h) * Wc;
}

}  // namespace

TViewRect CentredInBox(int Wc, int Hc, TViewSize size) {
  const int left = (Wc - size.Width) / 2 + kMargin, top = (Hc - size.Height) / 2 + kMargin;
  return {left, top, left + size.Width, top + size.Height};
}

Rect InclusiveRect(const TViewRect& rect) { return Rect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}; }

// --- the fitted view ----------------------------------------------------------------------

TViewRect DisplayedPictureRect(int Wc, int Hc, int w, int h) {
  if (Wc < w) return ScaledToWidth(Wc, Hc, w, h);
  return CentredAtOwnSize(Wc, Hc, w, h);
}

TViewRect FitPictureRect(int Wc, int Hc, int w, int h) {
  if (w <= Wc && h <= Hc) return CentredAtOwnSize(Wc, Hc, w, h);
  // Larger than the box: the largest size inside it on both sides. A result fitted to the
  // width alone (a 3:2 picture in a wide window), or a narrow picture kept at its height,
  // came out taller than the box and was shrunk again on screen, softening what was rendered.
  return CentredInBox(Wc, Hc, FitSizeIntoBox(w, h, Wc, Hc));
}

TViewSize FitSizeIntoBox(int w, int h, int Wc, int Hc) {
  if (w <= 0 || h <= 0) return {};
  if (h > w) {
    const TViewSize byHeight{ScaledRound(Hc, w, h), Hc};
    if (byHeight.Width > Wc) return {Wc, ScaledRound(Wc, h, w)};
    return byHeight;
  }
  const TViewSize byWidth{Wc, ScaledRound(Wc, h, w)};
  if (byWidth.Height > Hc) return {ScaledRound(Hc, w, h), Hc};
  return byWidth;
}

TViewRect ShownPictureRect(int Wc, int Hc, int w, int h, bool enlarge) {
  if (w <= 0 || h <= 0 || Wc <= 0 || Hc <= 0) return {};
  if (!enlarge && w <= Wc && h <= Hc) {
    const int left = (Wc - w) / 2, top = (Hc - h) / 2;
    return {left, top, left + w, top + h};
  }
  if (FillsWidth(Wc, Hc, w, h)) {
    const int shownHeight = ScaledRound(h, Wc, w);
    const int top = (Hc - shownHeight) / 2;
    return {0, top, Wc, top + shownHeight};
  }
  const int shownWidth = ScaledRound(w, Hc, h);
  const int left = (Wc - shownWidth) / 2;
  return {left, 0, left + shownWidth, Hc};
}

TViewPointF ImagePointFromControlPoint(TViewPoint point, int Wc, int Hc, int w, int h) {
  if (w <= 0 || h <= 0 || Wc <= 0 || Hc <= 0) return {static_cast<double>(point.X), static_cast<double>(point.Y)};
  int dx = 0, dy = 0;
  if (FillsWidth(Wc, Hc, w, h))
    dy = (Hc - ScaledRound(h, Wc, w)) / 2;
  else
    dx = (Wc - ScaledRound(w, Hc, h)) / 2;
  return {static_cast<double>(point.X - dx), static_cast<double>(point.Y - dy)};
}

// --- 1:1 zoom -----------------------------------------------------------------------------

bool CanZoomIn(TViewSize full, TViewSize box) { return full.Width > box.Width && full.Height > box.Height; }

TViewPoint ZoomAtClickPosition(TViewPointF click, TViewSize shown, TViewSize full, TViewSize box) {
  const auto axis = [](double at, int shownSize, int fullSize, int boxSize) {
    if (shownSize <= 0) return 0;
    const int centred = -Round(fullSize * at / shownSize - boxSize / 2.0);
    return std::max(boxSize - fullSize + 50, std::min(0, centred));
  };
  return {axis(click.X, shown.Width, full.Width, box.Width), axis(click.Y, shown.Height, full.Height, box.Height)};
}

TViewRect VisiblePartRect(TViewPoint position, TViewSize part, TViewSize full) {
  const auto clamp = [](int v, int size) { return std::clamp(v, 0, std::max(0, size)); };
  return {clamp(-position.X, full.Width), clamp(-position.Y, full.Height), clamp(part.Width - position.X, full.Width),
          clamp(part.Height - position.Y, full.Height)};
}

TViewRect VisiblePartRectInResult(const TViewRect& visible, TViewSize result, TViewSize full) {
  if (result.Empty() || full.Empty()) return {};
  return {ScaledRound(visible.Left, result.Width, full.Width), ScaledRound(visible.Top, result.Height, full.Height),
          ScaledRound(visible.Right, result.Width, full.Width),
          ScaledRound(visible.Bottom, result.Height, full.Height)};
}

int ClampPanAxis(int position, int pictureSize, int containerSize) {
  return std::min(std::max(containerSize - pictureSize, position), 0);
}

TViewPoint ClampPanPosition(TViewPoint position, TViewSize picture, TViewSize container) {
  return {ClampPanAxis(position.X, picture.Width, container.Width),
          ClampPanAxis(position.Y, picture.Height, container.Height)};
}

TViewPoint KeypadPanPosition(TPanAction action, TViewPoint position, TViewSize container, TViewSize full) {
  const int dx = container.Width / 3 * 2, dy = container.Height / 3 * 2;
  // Each action's step in units of (dx, dy); Center has a place of its own.
  struct Step {
    TPanAction action;
    int x, y;
  };
  static constexpr std::array<Step, 8> kSteps{{{TPanAction::N, 0, 1},
                                               {TPanAction::S, 0, -1},
                                               {TPanAction::E, -1, 0},
                                               {TPanAction::W, 1, 0},
                                               {TPanAction::NE, -1, 1},
                                               {TPanAction::NW, 1, 1},
                                               {TPanAction::SE, -1, -1},
                                               {TPanAction::SW, 1, -1}}};
  TViewPoint target{(container.Width - full.Width) / 2, (container.Height - full.Height) / 2};
  for (const Step& step : kSteps)
    if (step.action == action) target = {position.X + step.x * dx, position.Y + step.y * dy};
  return ClampPanPosition(target, full, container);
}

// --- the navigator ------------------------------------------------------------------------

TViewSize NavigatorSize(TViewSize picture, int longSide) {
  if (picture.Empty()) return {};
  if (picture.Width >= picture.Height)
    return {longSide, std::max(1, ScaledRound(picture.Height, longSide, picture.Width))};
  return {std::max(1, ScaledRound(picture.Width, longSide, picture.Height)), longSide};
}

TViewSize NavigatorShownSize(TViewSize control, TViewSize picture) {
  if (picture.Empty()) return {};
  if (picture.Width > picture.Height)
    return {control.Width, ScaledRound(picture.Height, control.Width, picture.Width)};
  return {ScaledRound(picture.Width, control.Height, picture.Height), control.Height};
}

int NavigatorAxisPosition(int mouse, int shown, int pictureSize, int containerSize) {
  if (shown <= 0) return ClampPanAxis(0, pictureSize, containerSize);
  const int x = std::clamp(mouse, 0, shown);
  const int position =
      ScaledRound(static_cast<double>(pictureSize) - containerSize, shown - x, shown) + containerSize - pictureSize;
  return ClampPanAxis(position, pictureSize, containerSize);
}

TVisibleAreaFrame VisibleAreaOnThumbnail(TViewSize thumbnail, TViewPoint position, TViewSize picture,
                                         TViewSize container) {
  return {ScaledRound(thumbnail.Width, -position.X, picture.Width),
          ScaledRound(thumbnail.Height, -position.Y, picture.Height),
          ScaledRound(thumbnail.Width, container.Width - position.X, picture.Width) - 1,
          ScaledRound(thumbnail.Height, container.Height - position.Y, picture.Height) - 1};
}

// --- the zoom percentage ------------------------------------------------------------------

std::string OneToOneZoomText(bool waitingForFullSizeRaw) { return waitingForFullSizeRaw ? "50%" : "100%"; }

std::string FittedZoomText(int shownHeight, int fileHeight) {
  if (fileHeight <= 0) return {};
  return std::to_string(ScaledRound(shownHeight, 100, fileHeight)) + "%";
}

}  // namespace quintaro
