#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "editor/crop/crop_frame.h"
#include "editor/crop/crop_session.h"
#include "editor/crop/rotation_model.h"
#include "services/sidecars/prepared_copy.h"

namespace quintaro {
namespace {

// A screen-sized copy that fills its 800 x 600 control exactly: displayed at (10, 10).
constexpr TViewSize kControl{800, 600};
constexpr TViewRect kShown{10, 10, 810, 610};

TEST(CropFrame, StartsFromTheStoredCrop) {
  struct Case {
    const char* name;
    PercentRect crop;
    TViewSize shown, control;
    TViewRect frame;
  };
  const Case cases[] = {
      {"no crop", {0, 0, 100, 100}, {800, 600}, kControl, kShown},
      {"never set", {0, 0, 0, 0}, {800, 600}, kControl, {10, 10, 810, 609}},
      // 10 % and 20 % in from the displayed picture's left and top corner.
      {"landscape", {10, 20, 60, 90}, {800, 600}, kControl, {90, 130, 490, 550}},
      // A portrait copy of 400 x 600 centred in the control: its left edge at 210.
      {"portrait", {10, 20, 60, 90}, {400, 600}, kControl, {250, 130, 450, 550}},
      // A crossed crop read from a damaged history: the whole picture.
      {"crossed", {60, 20, 10, 90}, {800, 600}, kControl, kShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CropFrameFromStoredCrop(c.crop, c.shown, c.control), c.frame);
  }
}

TEST(CropFrame, MovesAndShiftResizesStayInsideThePicture) {
  const TViewRect frame{100, 100, 300, 250};
  EXPECT_EQ(MoveCropFrame(frame, 30, -20, kShown), (TViewRect{130, 80, 330, 230}));
  EXPECT_EQ(MoveCropFrame(frame, -500, 900, kShown), (TViewRect{10, 460, 210, 610}));
  // Shift: each side takes the new length only when longer than 20 and inside the picture.
  EXPECT_EQ(ShiftResizeCropFrame(frame, 50, 21, kShown), (TViewRect{100, 100, 150, 121}));
  EXPECT_EQ(ShiftResizeCropFrame(frame, 20, 2000, kShown), frame);
  EXPECT_EQ(ShiftResizeCropFrame(frame, 710, 510, kShown), (TViewRect{100, 100, 810, 610}));
}

TEST(CropFrame, NodeDragsKeepTheFrameInsideAndNeverCrossIt) {
  const TViewRect frame{100, 100, 300, 250};
  const auto drag = [&](int node, TViewPoint p) { return DragCropNode(frame, node, p, kShown, cpCustom); };
  EXPECT_EQ(drag(0, {50, 60}), (TViewRect{50, 60, 300, 250}));
  EXPECT_EQ(drag(4, {900, 700}), (TViewRect{100, 100, 810, 610}));
  // Past the picture's left edge: the left edge stops there and the right one stays put.
  EXPECT_EQ(drag(7, {-40, 120}), (TViewRect{10, 100, 300, 250}));
  // Across the opposite edge: the frame keeps 21 pixels.
  EXPECT_EQ(drag(3, {20, 120}), (TViewRect{100, 100, 121, 250}));
  EXPECT_EQ(drag(1, {120, 400}), (TViewRect{100, 229, 300, 250}));
  EXPECT_EQ(drag(6, {500, 20}), (TViewRect{279, 100, 300, 121}));
}

TEST(CropFrame, SquareFollowsTheWidthUntilThePictureBottomStopsIt) {
  const TViewRect frame{100, 100, 300, 250};
  EXPECT_EQ(DragCropNode(frame, 3, {400, 200}, kShown, cpSquare), (TViewRect{100, 100, 400, 400}));
  // 700 wide would reach below the picture: the height stops at its bottom, the width follows.
  EXPECT_EQ(DragCropNode(frame, 3, {800, 200}, kShown, cpSquare), (TViewRect{100, 100, 610, 610}));
  EXPECT_EQ(ApplyCropProportions({10, 10, 310, 110}, cp10to15, kShown), (TViewRect{10, 10, 310, 210}));
  EXPECT_EQ(ApplyCropProportions({10, 10, 310, 110}, cpA4Portrait, kShown),
            (TViewRect{10, 10, 310, 434}));
  EXPECT_EQ(ApplyCropProportions({10, 10, 310, 110}, cpCustom, kShown), (TViewRect{10, 10, 310, 110}));
}

TEST(CropFrame, LayoutPlacesNodesBlindsButtonsAndThirds) {
  const TViewRect picture{10, 10, 810, 610};
  const TCropFrameLayout layout = CropFrameLayout({100, 100, 400, 400}, picture, 620);
  EXPECT_EQ(layout.nodes[0], (TViewPoint{95, 95}));
  EXPECT_EQ(layout.nodes[3], (TViewPoint{395, 245}));
  EXPECT_EQ(layout.nodes[6], (TViewPoint{95, 395}));
  EXPECT_EQ(layout.leftBlind, (TViewRect{0, 0, 100, 610}));
  EXPECT_EQ(layout.rightBlind, (TViewRect{400, 0, 810, 610}));
  EXPECT_EQ(layout.topBlind, (TViewRect{0, 0, 810, 100}));
  EXPECT_EQ(layout.bottomBlind, (TViewRect{0, 400, 810, 610}));
  EXPECT_EQ(layout.cropButton, (TViewPoint{311, 400}));
  EXPECT_EQ(layout.sizeLabel, (TViewPoint{110, 400}));
  EXPECT_EQ(layout.proportionButtons[0], (TViewPoint{101, 75}));
  EXPECT_EQ(layout.proportionButtons[7], (TViewPoint{451, 75}));
  EXPECT_EQ(layout.lines[0], (TViewRect{100, 200, 400, 201}));
  EXPECT_EQ(layout.lines[3], (TViewRect{300, 100, 301, 400}));

  // Near the top the buttons go inside the frame; near the bottom the Crop button goes up.
  const TCropFrameLayout high = CropFrameLayout({100, 25, 400, 600}, picture, 610);
  EXPECT_EQ(high.proportionButtons[2].Y, 26);
  EXPECT_EQ(high.cropButton.Y, 575);
  EXPECT_EQ(CropFrameLayout({100, 26, 400, 600}, picture, 610).proportionButtons[2].Y, 1);

  // A tall narrow picture (2048 x 12288 shown 170 wide): the buttons stay on the picture
  // control in rows of three, and the size text leaves the Crop button its place.
  const TViewRect narrow{700, 10, 870, 1030};
  const TCropFrameLayout tall = CropFrameLayout({700, 10, 870, 1030}, narrow, 1040);
  for (const TViewPoint& button : tall.proportionButtons) {
    EXPECT_GE(button.X, narrow.Left);
    EXPECT_LE(button.X + 48, narrow.Right);
  }
  EXPECT_EQ(tall.proportionButtons[3], (TViewPoint{701, 36}));
  EXPECT_EQ(tall.proportionButtons[7], (TViewPoint{751, 61}));
  EXPECT_EQ(tall.cropButton, (TViewPoint{781, 1005}));
  EXPECT_EQ(CropSizeLabelPlace(tall, 60, 1040), tall.sizeLabel);        // fits beside the button
  EXPECT_EQ(CropSizeLabelPlace(tall, 200, 1040), (TViewPoint{710, 980}));  // no room below: above
  EXPECT_EQ(CropSizeLabelPlace(layout, 300, 620), (TViewPoint{110, 425}));  // below the button
  // A frame at the right edge of a wide picture: the row ends at the control's edge.
  EXPECT_EQ(CropFrameLayout({700, 100, 800, 400}, picture, 620).proportionButtons[0], (TViewPoint{410, 75}));
}

TEST(CropFrame, SizeLabelAndBoxesUseTheFileAsDisplayed) {
  const TViewRect R{10, 10, 810, 610};
  const TViewRect frame{110, 60, 510, 360};  // 400 x 300
  const PercentRect crop = PercentCropFromFrame(frame, R);
  const TCropPixelSize size = CropPixelSize(crop, {4000, 3000});
  EXPECT_EQ(size.width, 2000);
  EXPECT_EQ(size.height, 1500);
  EXPECT_EQ(size.megapixelTenths, 30);
  const auto german = [](const std::string& text) { return text == "Width" ? std::string("Breite") : std::string("Höhe"); };
  EXPECT_EQ(CropSizeCaption(size, german, ','), "Breite: 2000   Höhe: 1500   Mpx:3,0");

  // A file stored 4000 x 3000 with Exif orientation 6 is displayed upright, 3000 x 4000.
  EXPECT_EQ(DisplayedFileSize({4000, 3000}, 90, 0), (TViewSize{3000, 4000}));
  EXPECT_EQ(DisplayedFileSize({4000, 3000}, 90, 270), (TViewSize{4000, 3000}));
  const TCropPixelBoxes boxes = CropPixelBoxes(crop, {4000, 3000});
  EXPECT_EQ(boxes.left, 500);
  EXPECT_EQ(boxes.right, 2500);
  EXPECT_EQ(boxes.top, 250);
  EXPECT_EQ(boxes.bottom, 1750);
}

TEST(CropFrame, CommitGivesAValidPercentCropThatComesBackAsTheSameFrame) {
  const TViewRect frames[] = {{90, 130, 490, 550}, {10, 10, 810, 610}, {333, 47, 701, 299}, {800, 600, 810, 610}};
  for (const TViewRect& frame : frames) {
    const PercentRect crop = PercentCropFromFrame(frame, kShown);
    SCOPED_TRACE(testing::Message() << crop.left << " " << crop.top << " " << crop.right << " " << crop.bottom);
    EXPECT_TRUE(0 <= crop.left && crop.left < crop.right && crop.right <= 100);
    EXPECT_TRUE(0 <= crop.top && crop.top < crop.bottom && crop.bottom <= 100);
    // What is kept is the frame drawn, to the pixel.
    EXPECT_EQ(CropFrameFromStoredCrop(crop, {800, 600}, kControl), frame);
  }
  EXPECT_EQ(PercentCropFromFrame(kShown, {}), (PercentRect{0, 0, 100, 100}));
}

TEST(CropFrame, TheKeptPictureHasTheSizeTheCaptionTells) {
  // A 3000 x 2000 photo shown at 1538 x 1025: a screen pixel is about two of the photo's.
  const TViewRect R{10, 10, 1548, 1035};
  const TViewSize file{3000, 2000};
  // Each pixel tells its column and row (modulo 256) in its blue and green bytes.
  Bitmap picture(file.Width, file.Height);
  for (int y = 0; y < file.Height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < file.Width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
    }
  }
  const TViewRect frames[] = {{10, 10, 1548, 1035}, {123, 45, 1410, 870}, {11, 300, 1547, 1034},
                              {700, 500, 713, 517}, {17, 23, 1299, 866}};
  for (const TViewRect& frame : frames) {
    TEditGeometry geometry;
    geometry.CropRectangle = PercentCropFromFrame(frame, R);
    const TCropPixelSize caption = CropPixelSize(geometry.CropRectangle, file);
    const Bitmap kept = MakePreparedBitmap(picture, geometry, 0);
    SCOPED_TRACE(testing::Message() << frame.Left << " " << frame.Top << ": caption " << caption.width << " x "
                                    << caption.height << ", kept " << kept.Width() << " x " << kept.Height());
    // To the pixel (whole percents were up to fifteen pixels away; the frame's size scaled
    // to the photo, a pixel or two).
    EXPECT_EQ(kept.Width(), caption.width);
    EXPECT_EQ(kept.Height(), caption.height);
    // The boxes name the first column and row kept.
    const TCropPixelBoxes boxes = CropPixelBoxes(geometry.CropRectangle, file);
    EXPECT_EQ(kept.Row(0)[0], static_cast<std::uint8_t>(boxes.left));
    EXPECT_EQ(kept.Row(0)[1], static_cast<std::uint8_t>(boxes.top));
  }
}

TEST(CropFrame, ALockedProportionIsKeptInThePhotosPixels) {
  // Frames drawn at each locked proportion over a 3000 x 2000 photo shown at 1538 x 1025, and
  // over the same photo turned upright (2000 x 3000 shown at 684 x 1025). On screen the frame
  // holds the proportion to a screen pixel; about a third of square frames kept pictures a
  // pixel or two from square.
  struct Shown {
    TViewRect R;
    TViewSize file;
  };
  const Shown shown[] = {{{10, 10, 1548, 1035}, {3000, 2000}}, {{10, 10, 694, 1035}, {2000, 3000}}};
  for (const Shown& view : shown) {
    const Bitmap picture(view.file.Width, view.file.Height);
    for (const TCropProportionRow& row : kCropProportionRows) {
      if (row.width == 0) continue;
      // Along the top, in the middle, and pushed against the bottom (the width gives way).
      for (const TViewPoint corner : {TViewPoint{17, 23}, TViewPoint{200, 301}, TViewPoint{31, 900}}) {
        for (const int width : {57, 333, 600}) {
          const TViewRect frame = ApplyCropProportions(
              {view.R.Left + corner.X, view.R.Top + corner.Y, view.R.Left + corner.X + width, view.R.Bottom},
              row.proportions, view.R);
          if (frame.Right > view.R.Right || frame.Bottom > view.R.Bottom) continue;  // not a frame a drag leaves
          TEditGeometry geometry;
          geometry.CropRectangle = KeptPercentCrop(frame, view.R, view.file, row.proportions);
          ASSERT_TRUE(IsPercentCrop(geometry.CropRectangle));
          const Bitmap kept = MakePreparedBitmap(picture, geometry, 0);
          const int w = kept.Width(), h = kept.Height();
          SCOPED_TRACE(testing::Message() << row.labelCaption << " frame " << frame.Left << "," << frame.Top << " "
                                          << frame.Width() << "x" << frame.Height() << ": kept " << w << "x" << h);
          // The height nearest to what the width asks for, or the width nearest to the height's.
          EXPECT_TRUE(std::abs(h - 1.0 * w * row.height / row.width) <= 0.5 ||
                      std::abs(w - 1.0 * h * row.width / row.height) <= 0.5);
          // Still the frame drawn, within two screen pixels (the shown picture's proportions are
          // rounded to whole screen pixels too).
          const double twoScreenPixels = 2.0 * view.file.Width / view.R.Width();
          const TCropPixelSize drawn = CropPixelSize(PercentCropFromFrame(frame, view.R), view.file);
          EXPECT_NEAR(w, drawn.width, twoScreenPixels);
          EXPECT_NEAR(h, drawn.height, twoScreenPixels);
          // The caption tells what is kept.
          const TCropPixelSize caption = CropPixelSize(geometry.CropRectangle, view.file);
          EXPECT_EQ(caption.width, w);
          EXPECT_EQ(caption.height, h);
        }
      }
    }
  }
  // A free frame is kept as drawn.
  const TViewRect R{10, 10, 1548, 1035}, frame{123, 45, 1410, 870};
  EXPECT_EQ(KeptPercentCrop(frame, R, {3000, 2000}, cpCustom), PercentCropFromFrame(frame, R));
}

TEST(CropSession, TheMouseMovesTheFrameDragsNodesAndRotatesOnTheBlinds) {
  TCropSession session;
  session.Start({100, 100, 300, 250}, kShown, kShown, 620, cpCustom);
  // The frame: moved, nodes hidden meanwhile.
  session.MouseDown({150, 150});
  EXPECT_FALSE(session.NodesVisible());
  EXPECT_EQ(session.CursorAt({150, 150}, false), TCropCursor::SizeAll);
  EXPECT_TRUE(session.MouseMove({170, 140}, false, 0).frameChanged);
  session.MouseUp();
  EXPECT_TRUE(session.NodesVisible());
  EXPECT_EQ(session.Frame(), (TViewRect{120, 90, 320, 240}));

  // Moved past the left edge and back: the cursor holds the same spot of the frame again.
  session.MouseDown({150, 150});
  session.MouseMove({-300, 150}, false, 0);
  EXPECT_EQ(session.Frame().Left, kShown.Left);
  session.MouseMove({150, 150}, false, 0);
  session.MouseUp();
  EXPECT_EQ(session.Frame(), (TViewRect{120, 90, 320, 240}));

  // Node 3 (right middle) dragged across the left edge: 21 pixels are left.
  EXPECT_EQ(session.CursorAt({320, 165}, false), TCropCursor::SizeWE);
  session.MouseDown({320, 165});
  session.MouseMove({20, 165}, false, 0);
  session.MouseUp();
  EXPECT_EQ(session.Frame(), (TViewRect{120, 90, 141, 240}));

  // 16 pixels down the left blind: two degrees; the slider stops at 45 degrees.
  EXPECT_EQ(session.CursorAt({50, 300}, false), TCropCursor::SizeNS);
  session.MouseDown({50, 300});
  EXPECT_EQ(session.MouseMove({50, 316}, false, 0).rotationSlider, 16);
  EXPECT_EQ(session.MouseMove({50, 5000}, false, 350).rotationSlider, 360);
  session.MouseUp();
  EXPECT_EQ(session.CursorAt({130, 600}, false), TCropCursor::SizeWE);  // the bottom blind, under the frame

  session.SetProportions(cpSquare);
  EXPECT_EQ(session.Frame(), (TViewRect{120, 90, 141, 111}));
}

TEST(RotationModel, QuarterTurnsWrapRound) {
  int angle = 0;
  for (int k = 0; k < 4; ++k) angle = QuarterTurnLeft(angle);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(QuarterTurnLeft(270), 0);
  EXPECT_EQ(QuarterTurnRight(0), 270);
  EXPECT_EQ(QuarterTurnRight(90), 0);
}

TEST(RotationModel, StraightenLineAngles) {
  struct Case {
    TViewPoint start;
    std::optional<TViewPoint> end;
    double angle;
  };
  const double tilt = std::atan(0.1) * 180 / 3.141592653589793;
  const Case cases[] = {
      {{100, 100}, TViewPoint{200, 110}, tilt},
      {{100, 100}, TViewPoint{110, 200}, -tilt},
      {{100, 100}, TViewPoint{100, 300}, 0.0},
      {{100, 100}, std::nullopt, 0.0},
      {{200, 110}, TViewPoint{100, 100}, tilt},
  };
  for (const Case& c : cases) EXPECT_NEAR(StraightenAngle(c.start, c.end), c.angle, 1e-9);
  EXPECT_NEAR(tilt, 5.71, 0.005);
}

TEST(RotationModel, BlindDragsStepTheSliderWithinItsRange) {
  EXPECT_EQ(RotationSliderAfterBlindDrag(0, TCropBlind::Left, {5, 100}, {5, 116}), 16);  // +2 degrees
  EXPECT_EQ(RotationSliderAfterBlindDrag(0, TCropBlind::Right, {5, 100}, {5, 116}), -16);
  EXPECT_EQ(RotationSliderAfterBlindDrag(0, TCropBlind::Top, {100, 5}, {90, 5}), 10);
  EXPECT_EQ(RotationSliderAfterBlindDrag(0, TCropBlind::Bottom, {100, 5}, {90, 5}), -10);
  EXPECT_EQ(RotationSliderAfterBlindDrag(350, TCropBlind::Left, {5, 0}, {5, 5000}), 360);
  EXPECT_EQ(RotationSliderAfterBlindDrag(-350, TCropBlind::Bottom, {5000, 0}, {0, 0}), -360);
  EXPECT_EQ(RotationSliderFromAngle(5.71), 46);
  EXPECT_EQ(RotationSliderFromAngle(80), 360);
}

}  // namespace
}  // namespace quintaro
