#include <gtest/gtest.h>

#include "editor/preview/navigator_picture.h"
#include "editor/preview/view_geometry.h"
#include "platform/bitmap_ops.h"

namespace quintaro {
namespace {

struct Rects {
  int Wc, Hc, w, h;
  TViewRect fitted, displayed;
};

TEST(ViewGeometry, FittedRectanglesCentreSmallPicturesAndScaleLargeOnesToTheirBox) {
  const Rects cases[] = {
      // Narrower than the box: centred at its own size, by both rules; with an odd number
      // of pixels left over (545 - 300, 800 - 511, 545 - 512) still exactly its own size.
      {800, 545, 400, 300, {210, 132, 610, 432}, {210, 132, 610, 432}},
      {800, 545, 511, 512, {154, 26, 665, 538}, {154, 26, 665, 538}},
      // A wider landscape picture: the box's width, centred vertically (t = 22), and as
      // high as its proportions give (500; 532 for 4000 x 2660, not one row more).
      {800, 545, 4000, 2500, {10, 32, 810, 532}, {10, 32, 810, 532}},
      {800, 545, 4000, 2660, {10, 16, 810, 548}, {10, 16, 810, 548}},
      // A wider portrait picture: the box's height for the fitted view (363 wide), while the
      // displayed rectangle is scaled to the width and reaches far above and below.
      {800, 545, 2000, 3000, {228, 10, 591, 555}, {10, -317, 810, 883}},
      // A 3:2 picture in a wider box: at the box's width it would be 1053 high, so the fitted
      // view takes the box's height (1538 x 1025) and nothing is shrunk again on screen; a
      // narrow picture taller than the box likewise. The displayed rectangles stay the rule's.
      {1579, 1025, 3000, 2000, {30, 10, 1568, 1035}, {10, -4, 1589, 1049}},
      {1579, 1025, 1200, 1600, {415, 10, 1184, 1035}, {199, -277, 1399, 1323}},
  };
  for (const Rects& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(FitPictureRect(c.Wc, c.Hc, c.w, c.h), c.fitted);
    EXPECT_EQ(DisplayedPictureRect(c.Wc, c.Hc, c.w, c.h), c.displayed);
  }
}

TEST(ViewGeometry, FitSizeIntoBoxKeepsTheProportionsInsideTheBox) {
  const struct {
    int w, h, Wc, Hc;
    TViewSize size;
  } cases[] = {
      {4000, 2500, 800, 545, {800, 500}},
      {4000, 3000, 800, 545, {727, 545}},  // too high at the box's width
      {2000, 3000, 800, 545, {363, 545}},
      {1000, 3000, 100, 545, {100, 300}},  // too wide at the box's height
      {0, 0, 800, 545, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitSizeIntoBox(c.w, c.h, c.Wc, c.Hc), c.size) << c.w << "x" << c.h;
}

TEST(ViewGeometry, AControlPointMapsToTheShownPicture) {
  // 4000 x 3000 in 800 x 545 fills the height: 727 wide from x = 36.
  const TViewRect shown = ShownPictureRect(800, 545, 4000, 3000, false);
  EXPECT_EQ(shown, (TViewRect{36, 0, 763, 545}));
  const TViewPointF p = ImagePointFromControlPoint({36, 10}, 800, 545, 4000, 3000);
  EXPECT_DOUBLE_EQ(p.X, 0);
  EXPECT_DOUBLE_EQ(p.Y, 10);
  // 800 x 500 fills the width: 22 rows above.
  EXPECT_EQ(ShownPictureRect(800, 545, 800, 500, true), (TViewRect{0, 22, 800, 522}));
  EXPECT_DOUBLE_EQ(ImagePointFromControlPoint({5, 22}, 800, 545, 800, 500).Y, 0);
  // A smaller picture stays at its own size unless enlarged.
  EXPECT_EQ(ShownPictureRect(800, 545, 400, 300, false), (TViewRect{200, 122, 600, 422}));
  EXPECT_TRUE(ShownPictureRect(800, 545, 0, 300, false).Empty());
}

TEST(ViewGeometry, OneToOneNeedsAPictureWiderAndTallerThanTheBox) {
  const TViewSize box{800, 545};
  EXPECT_TRUE(CanZoomIn({801, 546}, box));
  EXPECT_FALSE(CanZoomIn({4000, 500}, box));  // a panorama
  EXPECT_FALSE(CanZoomIn({800, 3000}, box));
  EXPECT_FALSE(CanZoomIn({}, box));
}

TEST(ViewGeometry, AClickZoomsCentredWithTheFarEdge50PixelsInside) {
  const TViewSize shown{800, 500}, full{4000, 2500}, box{800, 545};
  // The centre of the picture: the centre of the full size.
  EXPECT_EQ(ZoomAtClickPosition({400, 250}, shown, full, box), (TViewPoint{-1600, -978}));
  // Near the right edge: Left = box - full + 50.
  EXPECT_EQ(ZoomAtClickPosition({799, 250}, shown, full, box).X, 800 - 4000 + 50);
  // Near the top-left corner: never positive.
  EXPECT_EQ(ZoomAtClickPosition({1, 1}, shown, full, box), (TViewPoint{0, 0}));
  EXPECT_EQ(ZoomAtClickPosition({1, 1}, {}, full, box), (TViewPoint{0, 0}));
}

TEST(ViewGeometry, TheVisibleRectangleStaysInsideThePicture) {
  // A picture 10 pixels larger than the box is smaller than the container.
  EXPECT_EQ(VisiblePartRect({0, 0}, {820, 565}, {810, 555}), (TViewRect{0, 0, 810, 555}));
  EXPECT_EQ(InclusiveRect(VisiblePartRect({0, 0}, {820, 565}, {810, 555})), (Rect{0, 0, 809, 554}));
  const TViewRect visible = VisiblePartRect({-3150, -978}, {820, 565}, {4000, 2500});
  EXPECT_EQ(visible, (TViewRect{3150, 978, 3970, 1543}));
  // In the result's pixels (a fifth), each side rounded half to even.
  EXPECT_EQ(VisiblePartRectInResult(visible, {800, 500}, {4000, 2500}), (TViewRect{630, 196, 794, 309}));
  EXPECT_TRUE(VisiblePartRectInResult(visible, {}, {4000, 2500}).Empty());
}

TEST(ViewGeometry, TheKeypadMovesTwoThirdsOfTheContainerAndStopsAtTheEdges) {
  const TViewSize container{820, 565}, full{4000, 2500};  // steps 546 and 376
  const TViewPoint from{-1000, -1000};
  const struct {
    TPanAction action;
    TViewPoint to;
  } cases[] = {
      {TPanAction::N, {-1000, -624}},  {TPanAction::S, {-1000, -1376}}, {TPanAction::E, {-1546, -1000}},
      {TPanAction::W, {-454, -1000}},  {TPanAction::NE, {-1546, -624}}, {TPanAction::NW, {-454, -624}},
      {TPanAction::SE, {-1546, -1376}}, {TPanAction::SW, {-454, -1376}}, {TPanAction::Center, {-1590, -967}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeypadPanPosition(c.action, from, container, full), c.to) << static_cast<int>(c.action);
  EXPECT_EQ(KeypadPanPosition(TPanAction::NW, {-100, -100}, container, full), (TViewPoint{0, 0}));
  EXPECT_EQ(KeypadPanPosition(TPanAction::SE, {-3100, -2000}, container, full), (TViewPoint{-3180, -1935}));
  // An axis smaller than the container stays at 0, also for Center.
  EXPECT_EQ(KeypadPanPosition(TPanAction::Center, {0, 0}, container, {4000, 500}), (TViewPoint{-1590, 0}));
  EXPECT_EQ(KeypadPanPosition(TPanAction::S, {0, 0}, container, {4000, 500}), (TViewPoint{0, 0}));
}

TEST(ViewGeometry, TheNavigatorMapsLinearlyOntoTheScrollRange) {
  EXPECT_EQ(NavigatorSize({800, 500}, 300), (TViewSize{300, 188}));
  EXPECT_EQ(NavigatorSize({500, 800}, 150), (TViewSize{94, 150}));
  EXPECT_EQ(NavigatorShownSize({300, 188}, {800, 500}), (TViewSize{300, 188}));
  EXPECT_EQ(NavigatorAxisPosition(0, 300, 4000, 820), 0);
  EXPECT_EQ(NavigatorAxisPosition(150, 300, 4000, 820), -1590);
  EXPECT_EQ(NavigatorAxisPosition(300, 300, 4000, 820), -3180);
  EXPECT_EQ(NavigatorAxisPosition(500, 300, 4000, 820), -3180);  // past the end
  EXPECT_EQ(NavigatorAxisPosition(-9, 300, 4000, 820), 0);
  EXPECT_EQ(NavigatorAxisPosition(150, 300, 500, 820), 0);  // smaller than the container
  EXPECT_EQ(NavigatorAxisPosition(150, 0, 4000, 820), 0);
}

TEST(ViewGeometry, TheVisibleAreaIsFramedOnTheThumbnail) {
  const TViewPoint position{-1590, -967};
  const TViewSize picture{4000, 2500}, container{820, 565};
  EXPECT_EQ(VisibleAreaOnThumbnail({150, 94}, position, picture, container), (TVisibleAreaFrame{60, 36, 89, 57}));

  Bitmap thumbnail(150, 94);
  Fill(thumbnail, {10, 20, 30});
  DrawVisibleArea(thumbnail, position, picture, container);
  const auto colour = [&](int x, int y) {
    const std::uint8_t* p = thumbnail.Row(y) + 3 * x;
    return Rgb{p[2], p[1], p[0]};
  };
  const Rgb white{255, 255, 255}, untouched{10, 20, 30};
  for (auto [x, y] : {std::pair{0, 0}, {1, 50}, {148, 93}, {149, 2}, {75, 92}})
    EXPECT_EQ(colour(x, y), white) << "border " << x << "," << y;
  for (auto [x, y] : {std::pair{60, 36}, {89, 36}, {89, 57}, {60, 57}, {75, 36}, {60, 45}})
    EXPECT_EQ(colour(x, y), white) << "frame " << x << "," << y;
  for (auto [x, y] : {std::pair{2, 2}, {75, 45}, {90, 58}, {59, 35}})
    EXPECT_EQ(colour(x, y), untouched) << x << "," << y;
}

TEST(ViewGeometry, ZoomPercentages) {
  EXPECT_EQ(OneToOneZoomText(false), "100%");
  EXPECT_EQ(OneToOneZoomText(true), "50%");
  EXPECT_EQ(FittedZoomText(501, 2500), "20%");
  EXPECT_EQ(FittedZoomText(545, 3000), "18%");
  EXPECT_EQ(FittedZoomText(300, 0), "");
}

}  // namespace
}  // namespace quintaro
