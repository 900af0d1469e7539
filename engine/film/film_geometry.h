#pragma once
// The sizes the film effects scale their pictures by, taken from the engine at the time of
// the effect: the result size (RW x RH), the image simplification S, the prepared image and
// the full-size source.

namespace quintaro {

struct FilmGeometry {
  int resultWidth = 0;     // RW
  int resultHeight = 0;    // RH
  int simplification = 1;  // S, at least 1
  int preparedWidth = 0;   // the prepared image (before effects)
  int preparedHeight = 0;
  int fullWidth = 0;       // the source at full size
  int fullHeight = 0;
  bool detailEngine = false;  // the 1:1 engine keeps filter sizes unscaled

  int Divisor() const { return simplification > 0 ? simplification : 1; }
  // The size overlay pictures are scaled to: (RW div S) x (RH div S).
  int OverlayWidth() const { return resultWidth / Divisor(); }
  int OverlayHeight() const { return resultHeight / Divisor(); }
};

}  // namespace quintaro
