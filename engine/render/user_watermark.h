#pragma once
// The user's watermark on a rendered picture: a white text or a picture, sized as a percent
// of the picture's height, placed at the centre or one of the eight compass points with a
// margin of half its own height, and merged with the watermark's transparency (255 opaque).
// A text mark is white on black merged with screen, so only the letters lighten the picture;
// a picture mark is merged normally, weighted by its own alpha as well.

#include <string_view>

#include "engine/export_settings.h"
#include "engine/params_record.h"
#include "platform/bitmap.h"

namespace quintaro {

// Point size of the text whose height a watermark text is measured at.
inline constexpr int kWatermarkMeasureSize = 20;

// Top-left corner of a markWidth x markHeight mark on the picture. An unknown position
// counts as the centre.
TPoint WatermarkPlacement(int pictureWidth, int pictureHeight, int markWidth, int markHeight,
                          TWatermarkPosition position);

// The text, white on black, about heightPercent of pictureHeight high. Empty (no mark) for an
// empty text or a size that comes to no pixel.
Bitmap TextWatermark(std::string_view text, int pictureHeight, int heightPercent);

// `picture` resampled (nearest pixel, alpha kept) to heightPercent of pictureHeight, its
// proportions kept. Empty (no mark) when either side comes to no pixel.
Bitmap PictureWatermark(const Bitmap& picture, int pictureHeight, int heightPercent);

// Draws the watermark of `settings` on `picture`. `watermarkPicture`, when given, takes the
// place of the settings' picture file. Throws ImageError when the file cannot be read or the
// font is missing.
void DrawUserWatermark(Bitmap& picture, const TExportSettings& settings,
                       const Bitmap* watermarkPicture);

}  // namespace quintaro
