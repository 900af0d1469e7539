#pragma once
// The edges mask of the chromatic-aberration removal and of the sharpening's edge masking:
// bright along the edges of the picture, dark on flat areas.

#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

// dest := 8-bit grey of the source's size, each byte (R + G + B) div 3 of its pixel (a grey
// source is copied). `dest` is made the right size and format when it is not.
void AverageGrayscale(const Bitmap& source, Bitmap& dest);

// Sobel edges of a copy of `image`, brightened (brightness 150), softened by a blur of
// `blurRadius`, brightened again (200), as 8-bit grey by AverageGrayscale.
Bitmap BuildEdgesMask(const Bitmap& image, double blurRadius, T8IEBitmapArray& scratch);

}  // namespace quintaro
