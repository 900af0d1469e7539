#pragma once
// The navigator's pictures: the screen result shrunk without filtering (nearest pixel) with
// the 1:1 view's visible area drawn on it in white.

#include "editor/preview/view_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

// The navigator button's picture has its longer side this long, the large navigator's this.
inline constexpr int kNavigatorButtonSide = 150;
inline constexpr int kLargeNavigatorSide = 300;
// Both stand this far below the container's top and left of its right edge; the button is
// this much larger than its picture on each axis.
inline constexpr int kNavigatorTop = 40;
inline constexpr int kNavigatorRightGap = 40;
inline constexpr int kNavigatorButtonPadding = 4;

// A white 2-pixel border along the thumbnail's edges and a white 1-pixel frame round the
// part of the picture that the 1:1 view shows (the enlarged picture at `position`, of size
// `picture`, in a container of size `container`).
void DrawVisibleArea(Bitmap& thumbnail, TViewPoint position, TViewSize picture, TViewSize container);

// `result` resampled (nearest pixel) to `size` with the visible area drawn; empty for an
// empty result or size.
Bitmap NavigatorPicture(const Bitmap& result, TViewSize size, TViewPoint position, TViewSize picture,
                        TViewSize container);

}  // namespace quintaro
