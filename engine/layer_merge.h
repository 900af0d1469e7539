#pragma once
// Pixel-by-pixel merges of whole images or rectangles: an image over another with an opacity
// and an optional 8-bit mask, a colour-only merge that keeps the brightness of the image
// below, and a screen or multiply of an image with itself. They touch only the images passed
// and may run on any thread. The whole-image forms run on eight row bands at once.
//
// Top, background and output are colour bitmaps and the background, mask and output at least
// the size of the top image (else ImageError); pixel (x, y) of each serves pixel (x, y) of the
// output. The output may be the background (or, for the self merges, the top image): each
// pixel is read before it is written. Alpha is 0..255 (limited to it). A colour mask is read
// as its grey; the caller's mask is never changed.

#include "platform/bitmap.h"

namespace quintaro {

// The rectangle of four zeros, which the rectangle forms read as the whole top image.
inline constexpr Rect NoRect() { return Rect{0, 0, 0, 0}; }

// Masked merge: a = m * (Alpha / 255 / 255); O = ToByteRange(B * (1 - a) + T * a).
void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output, Rect rect);
void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output);

// Plain merge: a = Alpha / 255; O = clamp(round(B * (1 - a) + T * a)).
void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output, Rect rect);
void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output);

// Colour merge: the top image lends its colour scaled to the background's brightness:
// g = a * sB / sT (a when sT is 0, s the sum of a pixel's channels);
// O = clamp(round(B * (1 - a) + T * g)), a as in the masked or plain merge.
void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                      int alpha, Bitmap& output);
void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                      Bitmap& output);

// Screen (255 - (255 - v)^2 / 255) and multiply (v^2 / 255) of an image with itself.
void MergeSelfScreen(const Bitmap& topLayer, Bitmap& output);
void MergeSelfMultiply(const Bitmap& topLayer, Bitmap& output);

}  // namespace quintaro
