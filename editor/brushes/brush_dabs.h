#pragma once
// The brush's dabs on an 8-bit mask: painting (full flow, lower flow, edge-sensitive, blur
// painting), erasing and clearing within the tone and colour ranges, the spacing of dabs
// along a stroke, the dirty rectangle and the mapping of a mouse point to a mask pixel.
// Every dab works on the square round its centre, clipped to the mask; the mask and the
// source planes have the same size.

#include <functional>

#include "editor/brushes/brush_colour.h"
#include "editor/preview/view_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

// What a dab is painted with; Ctrl and Alt are already folded into the two switches.
struct TDabBrush {
  int Strength = 255;  // S, 0..255
  bool EdgeSensitive = false;
  bool LowerFlow = false;
  // Blur painting: the pixels move toward `BluredMask` (same size as the mask).
  bool BlurPainting = false;
  const Bitmap* BluredMask = nullptr;
  TToneRange Tone = TToneRange::FullRange;
  TColourRange Colour = TColourRange::AllColors;
  // A pen is in proximity: its pressure (0..1) sets the radius and the flow.
  bool PenDown = false;
  double Pressure = 1;
};

// The radius a dab of `radius` paints with: a quarter of it at no pressure, all of it at full
// pressure; at least 1.
int PenRadius(int radius, bool penDown, double pressure);

// The reference colour of edge-sensitive painting; it follows each dab's centre unless Alt
// holds it.
struct TDabReference {
  Rgb Colour;
  bool Held = false;
};

// One paint dab at (x, y). `tones` is MakeToneTable(brush.Tone).
void PaintDab(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, const TDabBrush& brush,
              TDabReference& reference, int x, int y, int radius);
// One erase dab at (x, y); `hard` (Ctrl) sets every pixel that passes the colour test to 0.
void EraseDab(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour, bool hard,
              int x, int y, int radius);
// Lowers the whole mask to the tone floor wherever the colour test passes.
void ClearMaskInRange(Bitmap& mask, const TBrushSource& source, const TToneTable& tones, TColourRange colour);

// The dab centres from (priorX, priorY) to (x, y), about a third of `radius` apart, the last
// at (x, y); only (x, y) when the stroke has painted nothing yet (priorX = -1).
void ForEachStrokeDab(int priorX, int priorY, int x, int y, int radius,
                      const std::function<void(int, int)>& dab);

// The square of half-side `radius` round (x, y), widened by the one round the prior dab
// (unless priorX is -1), clipped to a mask of width x height; empty when nothing is left.
Rect DabDirtyRect(int x, int y, int priorX, int priorY, int radius, int width, int height);

// The mask pixel under the overlay point `point`: the point itself at 1:1; in the fitted view
// the point's place in `pictureRect` (picture-area pixels) scaled to the mask's size.
TViewPoint MaskPixelOf(TViewPoint point, bool zoomedIn, const TViewRect& pictureRect, int maskWidth, int maskHeight);

}  // namespace quintaro
