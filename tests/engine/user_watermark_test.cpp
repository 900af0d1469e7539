// The user's watermark: size, place at the nine positions, weight, and the marks that draw
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/user_watermark.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/text.h"

namespace quintaro {
namespace {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // both ends included; empty when right < left
  bool Empty() const { return right < left; }
};

// The pixels that are no longer black.
Box LitBox(const Bitmap& b) {
  Box box{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint8_t* p = b.Row(y) + x * 3;
      if (p[0] | p[1] | p[2]) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    }
  return box;
}

int MaxValue(const Bitmap& b) { return *std::max_element(b.Data(), b.Data() + b.SizeBytes()); }

// Top-left corners by the rule: margin m = h div 2 from the named sides ('<' from the left or
// top, '>' from the right or bottom), centred ('=') otherwise.
struct Expected {
  TWatermarkPosition position;
  const char* name;
  char alongX, alongY;
  int x, y;  // for a 240 x 120 mark on 1600 x 1200
};
constexpr Expected kNine[] = {
    {TWatermarkPosition::wmpCenter, "centre", '=', '=', 680, 540},
    {TWatermarkPosition::wmpN, "N", '=', '<', 680, 60},
    {TWatermarkPosition::wmpNE, "NE", '>', '<', 1300, 60},
    {TWatermarkPosition::wmpE, "E", '>', '=', 1300, 540},
    {TWatermarkPosition::wmpSE, "SE", '>', '>', 1300, 1020},
    {TWatermarkPosition::wmpS, "S", '=', '>', 680, 1020},
    {TWatermarkPosition::wmpSW, "SW", '<', '>', 60, 1020},
    {TWatermarkPosition::wmpW, "W", '<', '=', 60, 540},
    {TWatermarkPosition::wmpNW, "NW", '<', '<', 60, 60},
};

int Along(char along, int picture, int mark, int margin) {
  return along == '<' ? margin : along == '=' ? (picture - mark) / 2 : picture - mark - margin;
}

TExportSettings PictureMark(TWatermarkPosition position, int transparency = 255) {
  TExportSettings s;
  s.WatermarkType = TWatermarkType::wmtImage;
  s.WatermarkFileName = "/nonexistent/mark.png";  // the given bitmap takes its place
  s.WatermarkHeight = 10;
  s.WatermarkTransparency = transparency;
  s.WatermarkPosition = position;
  return s;
}

TExportSettings TextMark(const char* text, int heightPercent, TWatermarkPosition position,
                         int transparency = 255) {
  TExportSettings s;
  s.WatermarkType = TWatermarkType::wmtText;
  s.WatermarkText = text;
  s.WatermarkHeight = heightPercent;
  s.WatermarkTransparency = transparency;
  s.WatermarkPosition = position;
  return s;
}

Bitmap White(int w, int h) {
  Bitmap b(w, h);
  Fill(b, {255, 255, 255});
  return b;
}

TEST(UserWatermarkTest, APictureMarkIsResizedAndPlacedAtTheNinePositions) {
  const Bitmap mark = White(400, 200);
  for (const Expected& e : kNine) {
    SCOPED_TRACE(e.name);
    Bitmap picture(1600, 1200);
    DrawUserWatermark(picture, PictureMark(e.position), &mark);
    const Box lit = LitBox(picture);
    EXPECT_NEAR(lit.left, e.x, 2);
    EXPECT_NEAR(lit.top, e.y, 2);
    EXPECT_NEAR(lit.right - lit.left + 1, 240, 2);
    EXPECT_NEAR(lit.bottom - lit.top + 1, 120, 2);
    const TPoint at = WatermarkPlacement(1600, 1200, 240, 120, e.position);
    EXPECT_EQ(at.X, e.x);
    EXPECT_EQ(at.Y, e.y);
  }
}

TEST(UserWatermarkTest, ATextMarkIsAboutItsPercentHighAndLiesInItsPlace) {
  const char* text = "Quintaro";
  const Bitmap rendered = TextWatermark(text, 1200, 5);
  EXPECT_NEAR(rendered.Height(), 60, 2);
  const int w = rendered.Width(), h = rendered.Height(), m = h / 2;
  for (const Expected& e : kNine) {
    SCOPED_TRACE(e.name);
    Bitmap picture(1600, 1200);
    DrawUserWatermark(picture, TextMark(text, 5, e.position), nullptr);
    // Where the rule puts a w x h box, with the margin of this mark's height.
    const int x = Along(e.alongX, 1600, w, m), y = Along(e.alongY, 1200, h, m);
    const Box lit = LitBox(picture);
    ASSERT_FALSE(lit.Empty());
    EXPECT_GE(lit.left, x);
    EXPECT_GE(lit.top, y);
    EXPECT_LT(lit.right, x + w);
    EXPECT_LT(lit.bottom, y + h);
    // The letters fill most of their box.
    EXPECT_GT(lit.right - lit.left + 1, w * 8 / 10);
    EXPECT_GT(lit.bottom - lit.top + 1, h / 2);
  }
}

TEST(UserWatermarkTest, TransparencyWeighsEveryMarkPixel) {
  // A white letter pixel raises black to round(255 * 80 / 255).
  Bitmap picture(800, 600);
  DrawUserWatermark(picture, TextMark("Mark", 10, TWatermarkPosition::wmpCenter, 80), nullptr);
  EXPECT_EQ(MaxValue(picture), 80);
  // A picture mark weighs its own alpha in as well.
  Bitmap half = White(40, 20);
  half.EnsureAlpha(128);
  picture = Bitmap(800, 600);
  DrawUserWatermark(picture, PictureMark(TWatermarkPosition::wmpCenter), &half);
  EXPECT_EQ(MaxValue(picture), 128);
}

TEST(UserWatermarkTest, MarksThatDrawNothing) {
  const Bitmap black(300, 200);
  auto drawn = [&](const TExportSettings& s, const Bitmap* mark) {
    Bitmap picture = black;
    DrawUserWatermark(picture, s, mark);
    return picture;
  };
  TExportSettings none = TextMark("text", 10, TWatermarkPosition::wmpSE);
  none.WatermarkType = TWatermarkType::wmtNone;
  EXPECT_EQ(drawn(none, nullptr), black);
  EXPECT_EQ(drawn(TextMark("", 10, TWatermarkPosition::wmpSE), nullptr), black);
  EXPECT_EQ(drawn(TextMark("text", 0, TWatermarkPosition::wmpSE), nullptr), black);
  const Bitmap mark = White(40, 20);
  TExportSettings flat = PictureMark(TWatermarkPosition::wmpSE);
  flat.WatermarkHeight = 0;
  EXPECT_EQ(drawn(flat, &mark), black);
  const Bitmap empty;
  EXPECT_EQ(drawn(PictureMark(TWatermarkPosition::wmpSE), &empty), black);
  // A mark larger than the picture is clipped.
  TExportSettings huge = PictureMark(TWatermarkPosition::wmpCenter);
  huge.WatermarkHeight = 400;
  EXPECT_EQ(MaxValue(drawn(huge, &mark)), 255);
}

TEST(UserWatermarkTest, AMissingPictureFileIsAnError) {
  Bitmap picture(100, 100);
  EXPECT_THROW(DrawUserWatermark(picture, PictureMark(TWatermarkPosition::wmpSE), nullptr),
               ImageError);
}

}  // namespace
}  // namespace quintaro
