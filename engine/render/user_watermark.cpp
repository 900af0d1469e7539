/*
 * Builds a mark bitmap from a text or a picture, works out its top-left corner and merges it into
 * the rendered picture. DrawUserWatermark drives the rest: the settings choose the builder and the
 * blend mode, an empty mark ends the call, and the placement is computed from the size the
 * finished mark really has. The picture is changed only by the final merge, so an exception while
 * the mark is loaded or built leaves it as it was.
 */
#include "engine/render/user_watermark.h"

#include <algorithm>
#include <climits>

#include "platform/image_file.h"
#include "platform/imageops/text.h"
#include "platform/imageops/watermark.h"
#include "platform/numeric.h"
#include "platform/resample.h"

namespace quintaro {

namespace {

// Where the mark lies along one axis.
enum class Along { Start, Middle, End };

struct Placement {
  TWatermarkPosition position;
  Along x, y;
};

// WatermarkPlacement falls back to the first row when no position matches, so the centre has to
// stay first.
constexpr Placement kPlacements[] = {
    {TWatermarkPosition::wmpCenter, Along::Middle, Along::Middle},
    {TWatermarkPosition::wmpN, Along::Middle, Along::Start},
    {TWatermarkPosition::wmpNE, Along::End, Along::Start},
    {TWatermarkPosition::wmpE, Along::End, Along::Middle},
    {TWatermarkPosition::wmpSE, Along::End, Along::End},
    {TWatermarkPosition::wmpS, Along::Middle, Along::End},
    {TWatermarkPosition::wmpSW, Along::Start, Along::End},
    {TWatermarkPosition::wmpW, Along::Start, Along::Middle},
    {TWatermarkPosition::wmpNW, Along::Start, Along::Start},
};

// On an axis of 1000 with a mark of 200 and a margin of 20, Start gives 20, Middle 400 and End
// 780. A mark longer than the axis gives a negative Middle or End, so it overhangs the picture.
int Coordinate(Along along, int picture, int mark, int margin) {
  switch (along) {
    case Along::Start: return margin;
    case Along::Middle: return (picture - mark) / 2;
    case Along::End: return picture - mark - margin;
  }
  return margin;
}

}  // namespace

TPoint WatermarkPlacement(int pictureWidth, int pictureHeight, int markWidth, int markHeight,
                          TWatermarkPosition position) {
  // The margin comes from the mark's height on both axes, which keeps the gap to the side edges
  // equal to the gap at top and bottom.
  const int margin = markHeight / 2;
  Placement placement = kPlacements[0];
  for (const Placement& p : kPlacements)
    if (p.position == position) placement = p;
  return {Coordinate(placement.x, pictureWidth, markWidth, margin),
          Coordinate(placement.y, pictureHeight, markHeight, margin)};
}

Bitmap TextWatermark(std::string_view text, int pictureHeight, int heightPercent) {
  if (text.empty()) return {};
  TextFont font;
  const int measured = font.Measure(text, kWatermarkMeasureSize).height;
  if (measured <= 0) return {};
  // Text height is taken to grow in proportion to point size. If the text measures 25 at size 20,
  // a picture 1000 high at 10 percent gives 1000 * (20 / 25) * 10 / 100 = 80 points.
  const double size = RoundHalfEven(static_cast<double>(pictureHeight) *
                                    (static_cast<double>(kWatermarkMeasureSize) / measured) *
                                    heightPercent / 100.0);
  // Written as a negated comparison so that a NaN is rejected too.
  if (!(size >= 1)) return {};
  return RenderTextBitmap(text, static_cast<int>(std::min<double>(size, kMaxTextPointSize)));
}

Bitmap PictureWatermark(const Bitmap& picture, int pictureHeight, int heightPercent) {
  if (picture.Empty()) return {};
  const double height = RoundHalfEven(static_cast<double>(pictureHeight) * heightPercent / 100.0);
  if (!(height >= 1)) return {};
  // The width follows from the already rounded height: a 400 x 200 picture brought to height 100
  // becomes 200 wide.
  const double width = RoundHalfEven(picture.Width() * height / picture.Height());
  if (!(width >= 1)) return {};
  // A mark is never larger than a picture may be.
  const int w = TruncToIntClamped(width, 1, INT_MAX), h = TruncToIntClamped(height, 1, INT_MAX);
  CheckPictureSize(w, h, "The watermark picture");
  return Resample(picture, w, h, ResampleFilter::Nearest);
}

void DrawUserWatermark(Bitmap& picture, const TExportSettings& settings,
                       const Bitmap* watermarkPicture) {
  if (picture.Empty()) return;
  Bitmap mark;
  BlendMode mode = BlendMode::Normal;
  switch (settings.WatermarkType) {
    case TWatermarkType::wmtNone:
      return;
    case TWatermarkType::wmtText:
      mark = TextWatermark(settings.WatermarkText, picture.Height(), settings.WatermarkHeight);
      mode = BlendMode::Screen;
      break;
    case TWatermarkType::wmtImage: {
      // The file is read only when the caller gave no picture.
      const Bitmap loaded = watermarkPicture ? Bitmap() : LoadImageFile(settings.WatermarkFileName);
      mark = PictureWatermark(watermarkPicture ? *watermarkPicture : loaded, picture.Height(),
                              settings.WatermarkHeight);
      break;
    }
  }
  if (mark.Empty()) return;
  const TPoint at = WatermarkPlacement(picture.Width(), picture.Height(), mark.Width(),
                                       mark.Height(), settings.WatermarkPosition);
  MergeWithAlpha(picture, mark, at.X, at.Y, std::clamp(settings.WatermarkTransparency, 0, 255),
                 mode);
}

}  // namespace quintaro
