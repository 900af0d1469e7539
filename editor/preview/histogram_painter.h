#pragma once
// The histogram of the settings column: a 255 x 127 picture of the screen result's RGB
// histogram over a dotted grid, with a shadow and a highlight box that light up when many
// pixels are clipped; and the tonal zone the mouse points at over it.

#include "platform/bitmap.h"
#include "platform/histogram.h"

namespace quintaro {

inline constexpr int kHistogramWidth = 255, kHistogramHeight = 127;
// The control that shows the picture stretched.
inline constexpr int kHistogramControlLeft = 8, kHistogramControlTop = 8;
inline constexpr int kHistogramControlWidth = 228, kHistogramControlHeight = 119;

// The histogram picture. Counts are scaled to the largest grey count of the levels 1..254
// (else of level 0, else of 255); without any, only the frame and the grid are drawn. The
// box borders are coloured while the clipped-pixel view is on (`showBurnedMode`).
Bitmap DrawHistogram(const Histogram& histogram, bool showBurnedMode);

// The marked copy of the result that a mouse over the histogram shows, by its x in control
// pixels (0..227).
enum class TZoneView { Black, DeepShadows, Shadows, Lights, HighLights, White };
TZoneView ZoneViewAt(int x);

}  // namespace quintaro
