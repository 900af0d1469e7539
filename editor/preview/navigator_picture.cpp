/*
 * Makes the navigator's small picture: the result is resampled to the requested size, then framed
 * in white with the visible part outlined on it. The drawing changes the thumbnail in place, not
 * the result it was made from.
 */
#include "editor/preview/navigator_picture.h"

#include "editor/preview/raster_canvas.h"
#include "platform/bitmap_ops.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

constexpr Rgb kWhite{255, 255, 255};

}  // namespace

void DrawVisibleArea(Bitmap& thumbnail, TViewPoint position, TViewSize picture, TViewSize container) {
  const int w = thumbnail.Width(), h = thumbnail.Height();
  TRasterCanvas canvas(thumbnail);
  canvas.SetBrush(kWhite);
  canvas.FillRect(0, 0, w, 2);
  // The far bands start two pixels before the edge: with h = 80 this one runs from 78 to 80.
  canvas.FillRect(0, h - 2, w, h);
  canvas.FillRect(0, 0, 2, h);
  canvas.FillRect(w - 2, 0, w, h);

  const TVisibleAreaFrame f = VisibleAreaOnThumbnail({w, h}, position, picture, container);
  canvas.SetPen(kWhite);
  canvas.MoveTo(f.x1, f.y1);
  canvas.LineTo(f.x2, f.y1);
  canvas.LineTo(f.x2, f.y2);
  canvas.LineTo(f.x1, f.y2);
  canvas.LineTo(f.x1, f.y1);
}

Bitmap NavigatorPicture(const Bitmap& result, TViewSize size, TViewPoint position, TViewSize picture,
                        TViewSize container) {
  // With nothing to scale or no room for it, the caller gets an empty Bitmap and no frame is
  // drawn.
  if (result.Empty() || size.Empty()) return {};
  // The engines' results are colour; a grey one (none so far) is converted first.
  Bitmap thumbnail = result.IsGray() ? Resample(ToColor(result), size.Width, size.Height, ResampleFilter::Nearest, 1)
                                     : Resample(result, size.Width, size.Height, ResampleFilter::Nearest, 1);
  thumbnail.RemoveAlpha();
  DrawVisibleArea(thumbnail, position, picture, container);
  return thumbnail;
}

}  // namespace quintaro
