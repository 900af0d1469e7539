#pragma once
// Filter sizes of the cleaning, sharpening and brush effects are stated for the full-size
// source. A preview engine works on a smaller prepared image and scales them by its height
// over the full height; the 1:1 detail engine works on a full-resolution crop and keeps them,
// so its view shows the filter sizes of an export at full size.

namespace quintaro {

// `radius` for the detail engine (or without a known full height), else
// radius * height / fullHeight.
inline double ScaledRadius(double radius, int height, int fullHeight, bool detailEngine) {
  if (detailEngine || fullHeight <= 0) return radius;
  return radius * height / fullHeight;
}

}  // namespace quintaro
