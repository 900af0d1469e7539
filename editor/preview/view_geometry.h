#pragma once
// The geometry of the picture area, in one place: where a picture is shown in its control,
// how big the screen result is made for the fitted view, where a click zooms to, which part
// of the full-size picture the 1:1 view shows, how far it may be panned, the navigator's
// mapping and the zoom percentage. Plain integer arithmetic; `div` truncates toward zero and
// rounding is half to even, as everywhere in the program.
//
// Rectangles here are control rectangles: Right and Bottom lie just past the last pixel, so
// Right - Left is the width (unlike platform/bitmap.h's Rect, which includes both ends).

#include <array>
#include <string>

#include "platform/bitmap.h"

namespace quintaro {

struct TViewSize {
  int Width = 0;
  int Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
  friend bool operator==(const TViewSize&, const TViewSize&) = default;
};

struct TViewPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TViewPoint&, const TViewPoint&) = default;
};

struct TViewPointF {
  double X = 0;
  double Y = 0;
};

struct TViewRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TViewRect&, const TViewRect&) = default;
};

// The same pixels as a rectangle that includes both ends (what crops take).
Rect InclusiveRect(const TViewRect& rect);

// The fitted view's picture control sits 10 pixels inside the picture area.
inline constexpr int kFittedPictureMargin = 10;

// --- the fitted view ----------------------------------------------------------------------

// A picture of `size` centred in the fitted picture control of Wc x Hc, in picture-area
// pixels (the control at (10, 10)).
TViewRect CentredInBox(int Wc, int Hc, TViewSize size);
// Where the fitted picture control shows a bitmap of w x h inside its own Wc x Hc, in
// picture-area pixels (the control at (10, 10)): a bitmap wider than the control is scaled
// to the control's width and centred vertically, any other is centred at its own size.
TViewRect DisplayedPictureRect(int Wc, int Hc, int w, int h);
// Where the screen result of a picture of w x h is shown: at its own size and centred when
// it fits the control, else the largest size of its proportions inside the control, centred.
TViewRect FitPictureRect(int Wc, int Hc, int w, int h);
// The largest size of proportion w : h inside Wc x Hc; empty for an empty picture.
TViewSize FitSizeIntoBox(int w, int h, int Wc, int Hc);

// Where a control of Wc x Hc shows a picture of w x h, in the control's own pixels: at its
// own size and centred when it fits (and `enlarge` is off), else scaled to fill the width or
// the height, whichever the proportions allow, centred on the other axis with the offsets of
// ImagePointFromControlPoint. Empty for an empty picture or control.
TViewRect ShownPictureRect(int Wc, int Hc, int w, int h, bool enlarge);
// A point of a control of Wc x Hc that shows a picture of w x h scaled to fill it
// proportionally, relative to the shown picture's top-left corner.
TViewPointF ImagePointFromControlPoint(TViewPoint point, int Wc, int Hc, int w, int h);

// --- 1:1 zoom -----------------------------------------------------------------------------

// Whether 1:1 zoom may be entered: the full-size picture is wider and taller than the box.
bool CanZoomIn(TViewSize full, TViewSize box);

// The 1:1 position (Left, Top, both 0 or negative) that centres the picture on `click`, a
// point of the shown picture of size `shown`; the far edge stays at least 50 pixels inside
// the box.
TViewPoint ZoomAtClickPosition(TViewPointF click, TViewSize shown, TViewSize full, TViewSize box);

// The full-size rectangle under a detail view of size `part` when the enlarged picture
// stands at `position`, clamped to the picture: a picture a little larger than the fitted
// box is smaller than the 1:1 container.
TViewRect VisiblePartRect(TViewPoint position, TViewSize part, TViewSize full);
// The same rectangle in the screen result's pixels (each side scaled and rounded); empty
// while either size is empty.
TViewRect VisiblePartRectInResult(const TViewRect& visible, TViewSize result, TViewSize full);

// The range a 1:1 position may take on one axis: from container - picture (or 0 when the
// picture is smaller than the container) up to 0.
int ClampPanAxis(int position, int pictureSize, int containerSize);
TViewPoint ClampPanPosition(TViewPoint position, TViewSize picture, TViewSize container);

// The numeric keypad's pans.
enum class TPanAction { N, S, E, W, NE, NW, SE, SW, Center };
// A keypad pan from `position`: two thirds of the container per step (CW div 3 x 2), the
// centre for Center, then clamped.
TViewPoint KeypadPanPosition(TPanAction action, TViewPoint position, TViewSize container, TViewSize full);

// --- the navigator ------------------------------------------------------------------------

// A picture scaled so that its longer side is `longSide` (the other rounded); empty for an
// empty picture.
TViewSize NavigatorSize(TViewSize picture, int longSide);
// The picture's size as the large navigator of size `control` shows it: the control's width
// and the proportional height for a landscape picture, else the control's height and the
// proportional width.
TViewSize NavigatorShownSize(TViewSize control, TViewSize picture);
// The 1:1 position on one axis for the navigator's mouse at `mouse` (clamped to 0..shown):
// 0 at the navigator's start, the far position at its end, linear between; clamped as a pan.
int NavigatorAxisPosition(int mouse, int shown, int pictureSize, int containerSize);

// The visible area's frame on a navigator thumbnail (x2, y2 included).
struct TVisibleAreaFrame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const TVisibleAreaFrame&, const TVisibleAreaFrame&) = default;
};
TVisibleAreaFrame VisibleAreaOnThumbnail(TViewSize thumbnail, TViewPoint position, TViewSize picture,
                                         TViewSize container);

// --- the zoom percentage ------------------------------------------------------------------

// "50%" while the full-size RAW is still being made, else "100%".
std::string OneToOneZoomText(bool waitingForFullSizeRaw);
// round(shown height x 100 / file height) followed by "%"; empty when the file height is 0.
std::string FittedZoomText(int shownHeight, int fileHeight);

}  // namespace quintaro
