#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "editor/preview/histogram_painter.h"

namespace quintaro {
namespace {

const Rgb kBackground{63, 63, 63}, kFrame{100, 100, 100}, kFineGrid{79, 79, 79}, kWhite{255, 255, 255};
const Rgb kRed{249, 66, 66}, kGreen{102, 204, 0}, kRedGreen{244, 244, 0};
const Rgb kIndicatorRed{255, 0, 0}, kIndicatorBlue{0, 0, 255};

Rgb At(const Bitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

void SetLevel(Histogram& h, int level, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t gray) {
  h.red[level] = r;
  h.green[level] = g;
  h.blue[level] = b;
  h.gray[level] = gray;
}

// The highlight box's inside and border, the shadow box's.
Rgb HighlightFill(const Bitmap& p) { return At(p, 244, 11); }
Rgb HighlightBorder(const Bitmap& p) { return At(p, 239, 6); }
Rgb ShadowFill(const Bitmap& p) { return At(p, 11, 11); }
Rgb ShadowBorder(const Bitmap& p) { return At(p, 6, 6); }

TEST(HistogramPainter, AnEmptyHistogramDrawsTheFrameAndTheDottedGridOnly) {
  const Bitmap p = DrawHistogram(Histogram{}, false);
  ASSERT_EQ(p.Width(), 255);
  ASSERT_EQ(p.Height(), 127);
  EXPECT_EQ(At(p, 0, 0), kFrame);
  EXPECT_EQ(At(p, 254, 126), kFrame);
  EXPECT_EQ(At(p, 1, 1), kBackground);
  EXPECT_EQ(ShadowFill(p), kBackground);
  EXPECT_EQ(ShadowBorder(p), kBackground);  // no boxes without counts
  // Dots of three from each line's start, the gaps painted in the background.
  EXPECT_EQ(At(p, 2, 66), kFrame);
  EXPECT_EQ(At(p, 3, 66), kBackground);
  EXPECT_EQ(At(p, 64, 1), kFrame);
  EXPECT_EQ(At(p, 64, 4), kBackground);
  // Where lines cross, the later line's dot or gap wins: the fine vertical x = 32 paints the
  // frame's top pixel, and its gap at y = 34 covers the fine horizontal line's dot.
  EXPECT_EQ(At(p, 32, 0), kFineGrid);
  EXPECT_EQ(At(p, 32, 34), kBackground);
  EXPECT_EQ(At(p, 64, 66), kFrame);
  EXPECT_EQ(At(p, 128, 34), kFineGrid);
}

TEST(HistogramPainter, AllWhiteFillsTheHighlightBoxAndScalesToTheLastLevel) {
  Histogram h;
  SetLevel(h, 255, 1000, 1000, 1000, 1000);
  const Bitmap p = DrawHistogram(h, false);
  EXPECT_EQ(HighlightFill(p), kIndicatorRed);
  EXPECT_EQ(HighlightBorder(p), kFrame);
  EXPECT_EQ(ShadowFill(p), kBackground);
  // The end level (0.67 x 1000) is smoothed into the columns before it: 321, 89 and 10 of
  // 1000 after three passes, 40, 11 and 1 pixels high.
  EXPECT_EQ(At(p, 254, 87), kWhite);
  EXPECT_EQ(At(p, 254, 86), kFrame);
  EXPECT_EQ(At(p, 253, 116), kWhite);
  EXPECT_EQ(At(p, 253, 115), kBackground);
  EXPECT_EQ(At(p, 252, 126), kWhite);
  EXPECT_EQ(At(p, 252, 125), kBackground);
  EXPECT_EQ(At(p, 251, 126), kFrame);
}

TEST(HistogramPainter, BlackAndWhiteOnlyFillsBothBoxesAndScalesToTheFirstLevel) {
  Histogram h;
  SetLevel(h, 0, 600, 600, 600, 600);
  SetLevel(h, 255, 400, 400, 400, 400);
  const Bitmap p = DrawHistogram(h, false);
  EXPECT_EQ(HighlightFill(p), kIndicatorRed);
  EXPECT_EQ(ShadowFill(p), kIndicatorBlue);
  // Column 0 (0.67 x 600 = 402) is round(402 x 126 / 600) = 84 high: scaled to level 0.
  EXPECT_EQ(At(p, 0, 43), kWhite);
  EXPECT_EQ(At(p, 0, 42), kFrame);
}

TEST(HistogramPainter, TheBoxBordersAreColouredInTheClippedView) {
  Histogram h;
  SetLevel(h, 100, 10, 10, 10, 10);
  const Bitmap p = DrawHistogram(h, true);
  EXPECT_EQ(HighlightBorder(p), kIndicatorRed);
  EXPECT_EQ(ShadowBorder(p), kIndicatorBlue);
  EXPECT_EQ(HighlightFill(p), kBackground);
  EXPECT_EQ(ShadowFill(p), kBackground);
}

TEST(HistogramPainter, AGreyPictureDrawsSingleWhiteColumns) {
  Histogram h;
  for (int level = 0; level < 256; ++level) {
    const std::uint32_t n = 50 + (level * 37) % 200;
    SetLevel(h, level, n, n, n, n);
  }
  const Bitmap p = DrawHistogram(h, false);
  for (int x = 17; x < 239; ++x)
    for (int y = 17; y < 127; ++y) {
      const Rgb c = At(p, x, y);
      ASSERT_TRUE(c == kWhite || c == kBackground || c == kFrame || c == kFineGrid) << x << "," << y;
    }
}

TEST(HistogramPainter, ColumnsMixTheColoursOfTheChannelsThatReach) {
  Histogram h;
  // Levels 60..90: red = green above blue; levels 150..180: red above green above blue.
  for (int level = 60; level <= 90; ++level) SetLevel(h, level, 1000, 1000, 400, 1000);
  for (int level = 150; level <= 180; ++level) SetLevel(h, level, 1000, 700, 400, 1000);
  const Bitmap p = DrawHistogram(h, false);
  // Heights 126 (1000), 88 (700) and 50 (400) in the flat middle of each range.
  EXPECT_EQ(At(p, 76, 20), kGreen);  // the later test wins the tie
  EXPECT_EQ(At(p, 76, 100), kWhite);
  EXPECT_EQ(At(p, 166, 20), kRed);
  EXPECT_EQ(At(p, 166, 60), kRedGreen);
  EXPECT_EQ(At(p, 166, 100), kWhite);
}

TEST(HistogramPainter, HugeCountsAreClippedToThePicture) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  Histogram h;
  SetLevel(h, 0, kMax, kMax, kMax, kMax);
  SetLevel(h, 128, 1, 1, 1, 1);
  SetLevel(h, 255, kMax, kMax, kMax, kMax);
  const Bitmap p = DrawHistogram(h, false);
  EXPECT_EQ(At(p, 0, 0), kWhite);  // column 0 reaches the top and no further
  EXPECT_EQ(ShadowFill(p), kIndicatorBlue);
  EXPECT_EQ(HighlightFill(p), kIndicatorRed);
}

TEST(HistogramPainter, ZonesByTheMouseOverTheHistogram) {
  const struct {
    int x;
    TZoneView zone;
  } cases[] = {
      {0, TZoneView::Black},         {31, TZoneView::Black},       {32, TZoneView::DeepShadows},
      {58, TZoneView::DeepShadows},  {59, TZoneView::Shadows},     {113, TZoneView::Shadows},
      {114, TZoneView::Lights},      {168, TZoneView::Lights},     {169, TZoneView::HighLights},
      {191, TZoneView::HighLights},  {192, TZoneView::White},      {227, TZoneView::White},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoneViewAt(c.x), c.zone) << c.x;
}

}  // namespace
}  // namespace quintaro
