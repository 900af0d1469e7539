#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/brush_masks.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"
#include "services/sidecars/brush_mask_carry.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 120, kHeight = 80;

// A dark picture with a bright patch off centre and a bright band along the left edge.
Bitmap Picture() {
  Bitmap b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool bright = (x >= 70 && x < 100 && y >= 15 && y < 45) || x < 10;
      for (int c = 0; c < 3; ++c) b.Row(y)[3 * x + c] = bright ? 250 : 10;
    }
  return b;
}

// The mask a user paints over the bright parts of a frame.
Bitmap PaintedOver(const Bitmap& frame) {
  Bitmap mask(frame.Width(), frame.Height(), PixelFormat::Gray8);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) mask.Row(y)[x] = frame.Row(y)[3 * x] > 128 ? 255 : 0;
  return mask;
}

// Pixels whose painting differs (one above half, the other not).
double DifferingShare(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1.0;
  int differing = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differing += (a.Row(y)[x] > 127) != (b.Row(y)[x] > 127);
  return static_cast<double>(differing) / (a.Width() * a.Height());
}

TEditGeometry Turned(int degrees) {
  TEditGeometry g;
  g.OrientationCorectionAngle = degrees;
  return g;
}
TEditGeometry Cropped(PercentRect crop, int degrees = 0) {
  TEditGeometry g = Turned(degrees);
  g.CropRectangle = crop;
  return g;
}

// A mask painted over the picture in one frame, carried into another, covers what the
// picture shows there: the painting follows turns, crops, straightening and the lens.
TEST(BrushMaskCarry, ThePaintingFollowsThePictureIntoTheNewFrame) {
  TEditGeometry straightened, lens;
  straightened.RotationAngle = 7.5;
  lens.LensDistortion = 400;
  struct Case {
    const char* name;
    TEditGeometry before, after;
  };
  const Case cases[] = {
      {"a quarter turn", {}, Turned(90)},
      {"a half turn after a quarter", Turned(90), Turned(270)},
      {"a crop of the left and top edges", {}, Cropped({25, 20, 100, 100})},
      {"a crop, then a half turn of the same part", Cropped({25, 20, 100, 90}), Cropped({0, 10, 75, 80}, 180)},
      {"a crop taken back", Cropped({0, 10, 80, 100}), {}},
      {"a crop drawn between whole percents", Cropped({12.3456, 7.8125, 100, 100}),
       Cropped({33.3333, 10.5, 87.65, 91.2})},
      {"straightening", {}, straightened},
      {"the lens", Turned(90), lens},
  };
  const Bitmap picture = Picture();
  for (const Case& c : cases) {
    const Bitmap before = MakePreparedBitmap(picture, c.before, 0);
    const Bitmap after = MakePreparedBitmap(picture, c.after, 0);
    // Painted at half the frame's resolution, as on the screen.
    const Bitmap painted = PaintedOver(before);
    const Bitmap carried = CarryMask(painted, kWidth, kHeight, 0, c.before, c.after);
    ASSERT_EQ(carried.Width(), after.Width()) << c.name;
    ASSERT_EQ(carried.Height(), after.Height()) << c.name;
    const Bitmap expected = PaintedOver(after);
    if (c.after == TEditGeometry{} && c.before != TEditGeometry{}) {
      // What the old crop cut away was never painted: only the shown part must match.
      const Bitmap shown = Crop(carried, {0, 8, 96, 80});
      EXPECT_LT(DifferingShare(shown, Crop(expected, {0, 8, 96, 80})), 0.02) << c.name;
      EXPECT_EQ(carried.Row(2)[5], 0) << c.name;
    } else {
      EXPECT_LT(DifferingShare(carried, expected), 0.02) << c.name;
    }
  }
}

TEST(BrushMaskCarry, AMaskOfAnotherResolutionIsCarriedAtItsOwn) {
  const Bitmap small = Resample(PaintedOver(Picture()), 60, 40, ResampleFilter::Linear);
  const Bitmap carried = CarryMask(small, kWidth, kHeight, 0, {}, Turned(90));
  EXPECT_EQ(carried.Width(), 80);
  EXPECT_EQ(carried.Height(), 120);
  const Bitmap expected = PaintedOver(MakePreparedBitmap(Picture(), Turned(90), 0));
  EXPECT_LT(DifferingShare(carried, expected), 0.03);
}

// One carry prepared once serves every mask: masks of different resolutions, carried one
// after another, each equal the same mask carried alone.
TEST(BrushMaskCarry, OneCarryForSeveralMasksEqualsEachCarriedAlone) {
  TEditGeometry before = Turned(90), after = Cropped({0, 10, 75, 80}, 180);
  before.LensDistortion = 95;
  const Bitmap painted = PaintedOver(MakePreparedBitmap(Picture(), before, 0));
  const Bitmap masks[] = {painted, Resample(painted, 20, 30, ResampleFilter::Linear), painted,
                          Resample(painted, 160, 240, ResampleFilter::Linear)};
  TMaskCarry carry(kWidth, kHeight, 0, before, after);
  for (const Bitmap& mask : masks) {
    const Bitmap together = carry.Carry(mask);
    const Bitmap alone = CarryMask(mask, kWidth, kHeight, 0, before, after);
    ASSERT_FALSE(alone.Empty());
    ASSERT_EQ(together.Width(), alone.Width()) << mask.Width() << " x " << mask.Height();
    ASSERT_EQ(together.Height(), alone.Height());
    for (int y = 0; y < alone.Height(); ++y)
      ASSERT_EQ(0, std::memcmp(together.Row(y), alone.Row(y), alone.Width())) << "row " << y;
  }
}

// Through the lens, a turn of a small picture turns its painting as it is, edges and all:
// the frames show the picture shifted by different fractions of a pixel, which a carry at
// the frame's own resolution turned into ragged edges.
TEST(BrushMaskCarry, ATurnThroughTheLensKeepsThePaintingsEdges) {
  for (const int lens : {76, 95, 400})
    for (const int width : {120, 90, 61}) {
      // A dark picture with a bright disc: its mask's edge runs every way.
      const int height = width * 2 / 3, r2 = width * width / 25;
      Bitmap picture(width, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int dx = x - width / 2, dy = y - height / 2;
          for (int c = 0; c < 3; ++c) picture.Row(y)[3 * x + c] = dx * dx + dy * dy < r2 ? 250 : 10;
        }
      TEditGeometry before = Turned(90), after = Turned(180);
      before.LensDistortion = after.LensDistortion = lens;
      const Bitmap painted = PaintedOver(MakePreparedBitmap(picture, before, 0));
      const Bitmap carried = CarryMask(painted, width, height, 0, before, after);
      const Bitmap turned = Resample(QuarterTurn(painted, 90), carried.Width(), carried.Height(), ResampleFilter::Linear);
      int differing = 0, paintedPixels = 0;
      for (int y = 0; y < carried.Height(); ++y)
        for (int x = 0; x < carried.Width(); ++x) {
          const bool want = turned.Row(y)[x] > 127, got = carried.Row(y)[x] > 127;
          differing += want != got;
          paintedPixels += want + got;
        }
      EXPECT_LT(differing * 100, paintedPixels) << "lens " << lens << ", " << width << " pixels wide: " << differing
                                                << " of " << paintedPixels << " painted pixels differ";
    }
}

// The files: a turn moves the working file's masks to the prepared copy's names, turned;
// masks painted on the working file before any geometry are adopted at opening.
TEST(BrushMaskCarry, MaskFilesFollowTheGeometryAndOldNamesAreStillRead) {
  testing_support::TempFolder folder;
  const fs::path working = folder / "a.png";
  SaveImageFile(Picture(), working);
  MakeSidecarFolder(working);
  const Bitmap painted = PaintedOver(Picture());
  SaveImageFile(ToColor(painted), BrushMaskFileName(working, Brush::Lighten));

  const TEditGeometry turned = Turned(90);
  CarryBrushMasks(working, {}, turned);
  const fs::path copy = PreparedCopyFileName(working);
  EXPECT_FALSE(fs::exists(BrushMaskFileName(working, Brush::Lighten)));
  const Bitmap moved = ToGray(LoadImageFile(BrushMaskFileName(copy, Brush::Lighten)));
  EXPECT_LT(DifferingShare(moved, PaintedOver(MakePreparedBitmap(Picture(), turned, 0))), 0.02);
  EXPECT_FALSE(fs::exists(BrushMaskFileName(copy, Brush::Darken)));

  // A crop of the turned picture: same name, the mask cropped in place.
  const TEditGeometry cropped = Cropped({0, 30, 100, 100}, 90);
  CarryBrushMasks(working, turned, cropped);
  const Bitmap croppedMask = ToGray(LoadImageFile(BrushMaskFileName(copy, Brush::Lighten)));
  EXPECT_LT(DifferingShare(croppedMask, PaintedOver(MakePreparedBitmap(Picture(), cropped, 0))), 0.02);

  // Stored under the working file's name by an earlier turn that left them there.
  fs::remove(BrushMaskFileName(copy, Brush::Lighten));
  SaveImageFile(ToColor(painted), BrushMaskFileName(working, Brush::Darken));
  AdoptMasksPaintedBeforeGeometry(working, cropped);
  const Bitmap adopted = ToGray(LoadImageFile(BrushMaskFileName(copy, Brush::Darken)));
  EXPECT_LT(DifferingShare(adopted, PaintedOver(MakePreparedBitmap(Picture(), cropped, 0))), 0.02);
  // A mask the copy has is its own: never replaced by an older one.
  SaveImageFile(ToColor(Bitmap(10, 10, PixelFormat::Gray8)), BrushMaskFileName(copy, Brush::Lighten));
  SaveImageFile(ToColor(painted), BrushMaskFileName(working, Brush::Lighten));
  AdoptMasksPaintedBeforeGeometry(working, cropped);
  EXPECT_EQ(LoadImageFile(BrushMaskFileName(copy, Brush::Lighten)).Width(), 10);
}

}  // namespace
}  // namespace quintaro
