/*
 * Drives the curve editor's model with simulated presses, moves and key states, then checks the
 * point lists, the node positions and the drawn picture. The model reaches the four lists, the
 * held keys and the refresh counters through hooks that point into the fixture, so a test can
 * write a list directly and read back what the model stored. After such a write the nodes are
 * stale until RefreshCurves or a channel switch reads the list again. Screen Y grows downwards
 * while curve Y grows upwards, so expected points are flipped with 199 - y.
 */
#include "editor/curves/curves_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/tones/curves.h"
#include "platform/image_file.h"
#include "platform/log.h"

namespace quintaro {
namespace {

// Order matters: entries 0 and 1 are the left and right end points, and inner points follow from
// index 2 in any X order.
TCurvePoints Points(std::initializer_list<std::pair<int, int>> xy) {
  TCurvePoints out;
  for (auto [x, y] : xy) out.push_back(TPoint{x, y});
  return out;
}

// Valid for 24-bit bitmaps only: a pixel takes three bytes, stored blue first, hence the reversed
// indices.
Rgb PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return Rgb{p[2], p[1], p[0]};
}

// The model over four lists of its own, with keys the test holds.
class CurvesModelTest : public testing::Test {
 protected:
  // The hooks capture this and the model writes to over_, so the model must not outlive the
  // fixture's data. It is declared as the last member and is therefore destroyed first.
  CurvesModelTest() {
    TCurvesHooks hooks;
    hooks.Points = [this](TCurveChannel c) -> const TCurvePoints& { return lists_[static_cast<std::size_t>(c)]; };
    hooks.SetPoints = [this](TCurveChannel c, const TCurvePoints& p) { lists_[static_cast<std::size_t>(c)] = p; };
    hooks.IsKeyDown = [this](TCurveKey key) { return held_.count(key) > 0; };
    hooks.CurvePointDrag = [this] { ++drags_; };
    hooks.ScheduleEffectsRefreshSoon = [this] { ++soon_; };
    model_ = std::make_unique<TCurvesModel>(std::move(hooks), over_);
    model_->InitCurves();
    // InitCurves comes first because lists_ starts with empty lists; it gives them their two end
    // points, which the node refresh then reads.
    model_->RefreshCurves();
  }
  void SetUp() override { SetLogSink([this](const std::string& line) { log_.push_back(line); }); }
  // The sink captures this fixture, so it has to be taken out before the fixture is destroyed.
  void TearDown() override { SetLogSink({}); }

  // Looked up on each call, so it follows a channel switch. Writing through it bypasses the model.
  TCurvePoints& Active() { return lists_[static_cast<std::size_t>(model_->ActiveChannel())]; }
  // A drag of node `tag` by (dx, dy) screen pixels.
  void Drag(int tag, int dx, int dy) {
    // Only the distance from the press counts, so (500, 500) is arbitrary. A positive dy lowers
    // the point.
    model_->CurveNodeMouseDown(tag, TCurveButton::Left, {500, 500});
    model_->CurveNodeMouseMove({500 + dx, 500 + dy});
    model_->CurveNodeMouseUp();
  }

  std::array<TCurvePoints, 4> lists_;
  std::set<TCurveKey> held_;
  bool over_ = false;
  int drags_ = 0, soon_ = 0;
  std::vector<std::string> log_;
  std::unique_ptr<TCurvesModel> model_;
};

TEST_F(CurvesModelTest, AClickAddsAPointUntilThereAreEight) {
  // The two end points plus five clicks make seven. Each click also starts a drag of its new
  // point, so the release is needed before the next one.
  for (int i = 0; i < 5; ++i) model_->CurvesMouseDown(TCurveButton::Left, 20 + 30 * i, 150 - 20 * i, {0, 0}), model_->CurveNodeMouseUp();
  ASSERT_EQ(Active().size(), 7u);
  model_->CurvesMouseDown(TCurveButton::Left, 190, 10, {0, 0});
  model_->CurveNodeMouseUp();
  ASSERT_EQ(Active().size(), 8u);
  EXPECT_EQ(Active().back(), (TPoint{190, 189}));  // Y counts up from the bottom
  EXPECT_TRUE(model_->Nodes()[7].Visible);
  // Nodes are placed in panel coordinates: X 190 gives Left 207, and Y 189 gives Top 43.
  EXPECT_EQ(model_->Nodes()[7].Left, 190 + 17);
  EXPECT_EQ(model_->Nodes()[7].Top, 232 - 189);
  const TCurvePoints eight = Active();
  // With eight points the click must neither change the list nor start a drag, so no release
  // follows it.
  model_->CurvesMouseDown(TCurveButton::Left, 5, 5, {0, 0});
  EXPECT_EQ(Active(), eight);
  EXPECT_FALSE(model_->InReposition());
}

TEST_F(CurvesModelTest, TheRightButtonDeletesOnlyInnerPoints) {
  Active() = Points({{0, 0}, {199, 199}, {50, 80}, {120, 150}});
  model_->RefreshCurves();
  // Nodes 0 and 1 are the end points; refusing to delete them must not schedule a refresh either.
  model_->CurveNodeMouseDown(0, TCurveButton::Right, {0, 0});
  model_->CurveNodeMouseDown(1, TCurveButton::Right, {0, 0});
  EXPECT_EQ(Active().size(), 4u);
  EXPECT_EQ(soon_, 0);
  model_->CurveNodeMouseDown(2, TCurveButton::Right, {0, 0});
  // Deleting index 2 moves (120, 150) down into its place, so node 3 no longer has a point and is
  // hidden.
  EXPECT_EQ(Active(), Points({{0, 0}, {199, 199}, {120, 150}}));
  EXPECT_FALSE(model_->Nodes()[3].Visible);
  EXPECT_EQ(soon_, 1);
  // A right click on the empty picture adds a point and deletes it again at once.
  const TCurvePoints before = Active();
  model_->CurvesMouseDown(TCurveButton::Right, 100, 30, {0, 0});
  EXPECT_EQ(Active(), before);
  EXPECT_FALSE(model_->InReposition());
}

TEST_F(CurvesModelTest, DragsStayOnTheGridAndTheEndPointsKeepTheirX) {
  Active() = Points({{0, 0}, {199, 199}, {100, 100}});
  model_->RefreshCurves();
  // The raw target is (600, 600). X is clamped to 200 but Y to 199, so the two limits differ by
  // one.
  Drag(2, 500, -500);  // far right and up
  EXPECT_EQ(Active()[2], (TPoint{200, 199}));
  Drag(2, -1000, 1000);
  EXPECT_EQ(Active()[2], (TPoint{0, 0}));
  // An end point takes only the vertical part: 40 pixels up turns (0, 0) into (0, 40), and the 60
  // pixels sideways are dropped.
  Drag(0, 60, -40);
  EXPECT_EQ(Active()[0], (TPoint{0, 40}));
  Drag(1, -60, 30);
  EXPECT_EQ(Active()[1], (TPoint{199, 169}));
  // One report for each of the four moves, even where the point was clamped.
  EXPECT_EQ(drags_, 4);
  // A move without a press changes nothing.
  model_->CurveNodeMouseMove({0, 0});
  EXPECT_EQ(drags_, 4);
  // The cursor leaves the grid at the top and comes back: the point is under it again,
  // not as far below as the cursor went back down.
  Active() = Points({{0, 0}, {199, 199}, {100, 100}});
  model_->RefreshCurves();
  model_->CurveNodeMouseDown(2, TCurveButton::Left, {500, 500});
  // 300 pixels up asks for Y 400 and is clamped to 199.
  model_->CurveNodeMouseMove({500, 500 - 300});
  EXPECT_EQ(Active()[2], (TPoint{100, 199}));
  // The position is measured from the press, 60 pixels up from Y 100, which gives 160. Subtracting
  // the 240 pixels of this step from the clamped 199 would land on 0 instead.
  model_->CurveNodeMouseMove({510, 500 - 60});
  EXPECT_EQ(Active()[2], (TPoint{110, 160}));
  model_->CurveNodeMouseUp();
  EXPECT_EQ(model_->Nodes()[2].Top, 232 - 160);
}

TEST_F(CurvesModelTest, SMakesASymmetricCurveAndItsReleaseMidDragStaysInBounds) {
  Active() = Points({{0, 0}, {199, 199}, {40, 30}, {90, 100}, {150, 170}, {170, 190}, {185, 195}});
  model_->RefreshCurves();
  // Node 6 is the last of seven points, so its tag lies beyond the end of the four-point list that
  // S leaves behind.
  model_->CurveNodeMouseDown(6, TCurveButton::Left, {500, 500});
  held_.insert(TCurveKey::S);
  model_->CurveNodeMouseMove({500 - 125, 500 + 45});  // node 6 to (60, 150)
  // S replaces the inner points by the dragged one and its mirror image through the centre: (199 -
  // 60, 199 - 150) is (139, 49).
  EXPECT_EQ(Active(), Points({{0, 0}, {199, 199}, {60, 150}, {139, 49}}));
  // Until the release the dragged node keeps its tag 6, although its point now sits at index 2.
  for (int k = 2; k < kCurveNodeCount; ++k) EXPECT_EQ(model_->Nodes()[k].Visible, k == 6) << k;
  // S let go while the drag goes on: the dragged point is the S curve's own.
  held_.clear();
  model_->CurveNodeMouseMove({500 - 115, 500 + 45});
  // Without S only the dragged point moves, to X 185 - 115 = 70; the mirrored point stays where it
  // was.
  EXPECT_EQ(Active(), Points({{0, 0}, {199, 199}, {70, 150}, {139, 49}}));
  model_->CurveNodeMouseUp();
  // The release matches nodes to list indices again, so the four points show as nodes 0 to 3.
  EXPECT_EQ(model_->Nodes()[3].Visible, true);
  EXPECT_EQ(model_->Nodes()[4].Visible, false);
}

TEST_F(CurvesModelTest, HeldChannelKeysReceiveTheListAndColourThePen) {
  // RGB is the active channel; the held keys add R and B as further receivers, while G must keep
  // its identity curve.
  held_ = {TCurveKey::R, TCurveKey::B};
  model_->CurvesMouseDown(TCurveButton::Left, 60, 100, {0, 0});
  model_->CurveNodeMouseUp();
  const TCurvePoints edited = Points({{0, 0}, {199, 199}, {60, 99}});
  EXPECT_EQ(lists_[ccRGB], edited);
  EXPECT_EQ(lists_[ccR], edited);
  EXPECT_EQ(lists_[ccB], edited);
  EXPECT_EQ(lists_[ccG], IdentityCurvePoints());
  EXPECT_EQ(PixelAt(model_->Picture(), 60, 199 - 99), (Rgb{255, 255, 255}));  // white under "RGB"

  // The flags are the held channel keys. With two other keys held, one of them decides the mix:
  // red with G and B gives the same (196, 0, 196) as blue with R.
  struct Pen {
    TCurveChannel channel;
    bool r, g, b;
    Rgb colour;
  };
  const Pen pens[] = {
      {ccR, false, false, false, {255, 0, 0}},  {ccR, false, true, false, {255, 255, 0}},
      {ccR, false, true, true, {196, 0, 196}},  {ccG, false, false, false, {0, 255, 0}},
      {ccG, true, false, false, {255, 255, 0}}, {ccG, true, false, true, {0, 196, 196}},
      {ccB, false, false, false, {0, 0, 255}},  {ccB, true, false, false, {196, 0, 196}},
      {ccB, true, true, false, {0, 196, 196}},
  };
  for (const Pen& p : pens) EXPECT_EQ(CurvePenColor(p.channel, p.r, p.g, p.b), p.colour);

  // Switching to "G" shows the green list's nodes.
  held_.clear();
  lists_[ccG] = Points({{0, 0}, {199, 199}, {10, 20}, {30, 40}});
  // The list was written behind the model's back; the switch itself must reread it, as no
  // RefreshCurves follows.
  model_->SetActiveChannel(ccG);
  EXPECT_TRUE(model_->Nodes()[3].Visible);
  EXPECT_EQ(model_->Nodes()[3].Left, 30 + 17);
  EXPECT_FALSE(model_->Nodes()[4].Visible);
  // Space over the editor steps on, B back to RGB.
  model_->NextChannel();
  EXPECT_EQ(model_->ActiveChannel(), ccB);
  model_->NextChannel();
  EXPECT_EQ(model_->ActiveChannel(), ccRGB);
}

TEST_F(CurvesModelTest, ThePictureHasItsGridAndTheCurve) {
  // Picture rows run downwards, so curve value v lies on row 199 - v; the diagonal therefore
  // passes through (180, 19).
  const TCurvePoints points = Points({{0, 0}, {199, 199}, {60, 120}});
  const Bitmap picture = DrawCurvePicture(points, Rgb{255, 0, 0}).picture;
  ASSERT_EQ(picture.Width(), 200);
  EXPECT_EQ(PixelAt(picture, 20, 20), (Rgb{63, 63, 63}));
  EXPECT_EQ(PixelAt(picture, 0, 120), (Rgb{255, 255, 255}));   // left edge
  EXPECT_EQ(PixelAt(picture, 120, 199), (Rgb{255, 255, 255}));  // bottom edge
  // The grid line is dotted: row 10 has a dot and row 11 shows the background.
  EXPECT_EQ(PixelAt(picture, 49, 10), (Rgb{128, 128, 128}));    // dotted grid
  EXPECT_EQ(PixelAt(picture, 49, 11), (Rgb{63, 63, 63}));
  EXPECT_EQ(PixelAt(picture, 30, 149), (Rgb{128, 128, 128}));
  EXPECT_EQ(PixelAt(picture, 180, 19), (Rgb{192, 192, 192}));  // the diagonal
  const std::vector<int> v = GetCurveValues(points, 0, 199, 0, 199);
  // Columns 0 and 199 are included because the curve must be drawn over the white left and bottom
  // edges as well.
  for (int x : {0, 30, 60, 150, 199}) EXPECT_EQ(PixelAt(picture, x, 199 - v[x]), (Rgb{255, 0, 0})) << x;
}

// The picture of a red curve while G is held, as it was looked at and kept.
TEST_F(CurvesModelTest, ThePictureMatchesItsGoldenCopy) {
  const TCurvePoints points = Points({{0, 0}, {199, 199}, {60, 120}, {150, 160}});
  const Bitmap drawn = DrawCurvePicture(points, CurvePenColor(ccR, false, true, false)).picture;
  const Bitmap golden = LoadImageFile(std::filesystem::path(QUINTARO_TESTDATA_DIR) / "curves_picture.png");
  // Size and format are asserted first because the row comparison below reads both bitmaps with
  // one width and height.
  ASSERT_EQ(golden.Width(), drawn.Width());
  ASSERT_EQ(golden.Height(), drawn.Height());
  ASSERT_EQ(golden.Format(), drawn.Format());
  int differing = 0;
  for (int y = 0; y < drawn.Height(); ++y)
    differing += std::memcmp(golden.Row(y), drawn.Row(y), static_cast<std::size_t>(3 * drawn.Width())) != 0;
  EXPECT_EQ(differing, 0) << "rows that differ";
}

TEST_F(CurvesModelTest, ACurveWithoutValuesToTheEdgeIsDrawnUpToTheGapAndLoggedOncePerList) {
  // A record brought an end point left of the right edge: the spline stops there.
  Active() = Points({{0, 0}, {150, 199}, {75, 100}});
  // Confirms the premise: asking for values up to 199 throws when the right end point is at 150.
  ASSERT_THROW(GetCurveValues(Active(), 0, 199, 0, 199), CurveError);
  model_->RefreshCurves();
  model_->DrawCurves();
  // Two draws of an unchanged list give one line, so repeated redraws do not flood the log.
  EXPECT_EQ(log_.size(), 1u);
  const TCurvePicture drawn = DrawCurvePicture(Active(), Rgb{255, 0, 0});
  ASSERT_TRUE(drawn.error);
  bool redAt50 = false;
  // The whole column is searched, since the test asks only whether the curve reaches X 50, not at
  // which height.
  for (int y = 0; y < 200; ++y) redAt50 = redAt50 || PixelAt(drawn.picture, 50, y) == Rgb{255, 0, 0};
  EXPECT_TRUE(redAt50);
  Active()[2].X = 76;  // another list: logged again
  model_->DrawCurves();
  EXPECT_EQ(log_.size(), 2u);
  bool redAt180 = false;
  for (int y = 0; y < 200; ++y) redAt180 = redAt180 || PixelAt(drawn.picture, 180, y) == Rgb{255, 0, 0};
  EXPECT_FALSE(redAt180);
}

// Nodes and panel share the one over_ flag, so entering or leaving either of them sets or clears
// it.
TEST_F(CurvesModelTest, HoverMarksTheNodeAndTheMouseOverTheCurves) {
  model_->NodeMouseEnter(1);
  EXPECT_TRUE(model_->Nodes()[1].Hover);
  EXPECT_TRUE(over_);
  model_->NodeMouseLeave(1);
  EXPECT_FALSE(model_->Nodes()[1].Hover);
  EXPECT_FALSE(over_);
  model_->PanelMouseEnter();
  EXPECT_TRUE(over_);
  model_->PanelMouseLeave();
  EXPECT_FALSE(over_);
}

}  // namespace
}  // namespace quintaro
