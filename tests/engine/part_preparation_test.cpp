// The stage pictures kept between applications, filled from the prepared image only when
// read, and a part engine (the 1:1 view's) whose masks come before its part is prepared.
#include <gtest/gtest.h>

#include <string>

#include "engine/lomo_processor.h"
#include "engine/pipeline/stage_store.h"
#include "engine_test_access.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

// A grey mask with a soft ramp, so a resampling to another size shows.
Bitmap RampMask(int width, int height) {
  Bitmap mask(width, height, PixelFormat::Gray8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.Row(y)[x] = static_cast<std::uint8_t>(x * 255 / (width - 1));
  return mask;
}

TEST(StageStore, WaitingPicturesAreThePreparedImageUntilItIsRebuiltWithoutThem) {
  const Bitmap prepared = test::RandomPicture(20, 12, PixelFormat::Bgr24, 3);
  StageStore store;
  EXPECT_FALSE(store.StagesFit(prepared));  // nothing written yet

  store.ResetToPrepared("named");
  EXPECT_TRUE(store.StagesFit(prepared));
  EXPECT_EQ(store.FilledOnRead(), 0);  // no copy at the reset
  EXPECT_EQ(store.Recipe(StageInput::AfterSharpAndClean), "named");
  EXPECT_EQ(store.Read(StageInput::AfterColours, prepared), prepared);
  EXPECT_EQ(store.Read(StageInput::AfterColours, prepared), prepared);
  EXPECT_EQ(store.FilledOnRead(), 1);  // filled once, on its first read

  // A picture a stage wrote is its own: another reset's prepared image does not show in it
  // unless it is read before a stage writes it again.
  store.Write(StageInput::AfterBasics) = test::RandomPicture(20, 12, PixelFormat::Bgr24, 4);
  EXPECT_TRUE(store.StagesFit(prepared));
  store.Write(StageInput::AfterBasics) = test::RandomPicture(21, 12, PixelFormat::Bgr24, 4);
  EXPECT_FALSE(store.StagesFit(prepared));  // written at another size

  // Rebuilt without a reset (a render without caching): the pictures still waiting for the
  // earlier prepared image no longer fit, and the fast paths' pictures are gone.
  store.ResetToPrepared("again");
  store.Write(StageInput::AllButTones) = prepared;
  EXPECT_TRUE(store.Ready(StageInput::AllButTones));
  store.PreparedImageRebuilt();
  EXPECT_FALSE(store.StagesFit(prepared));
  EXPECT_FALSE(store.Ready(StageInput::AllButTones));
}

// A part engine's first application keeps only the last stage's picture; the first change
// that needs an earlier one runs every stage, and the changes after it start from theirs.
TEST(StageStore, APartsPicturesAreCopiedOnlyWhenAChangeNeedsThem) {
  const Bitmap part = test::RandomPicture(40, 24, PixelFormat::Bgr24, 5);
  TLomoProcessorParamsV2 r = NeutralParams();
  r.ApplyContrast = 1;
  r.Contrast = 40;
  TLomoProcessor engine;
  engine.SetPartImageVisible(true);
  engine.PrepairImage(part, 240, 400);
  const auto applied = [&](const char* trace) {
    engine.ApplyEffects(r);
    EXPECT_EQ(DescribeStageTrace(engine.LastStageTrace()), trace);
    TLomoProcessor fresh;
    fresh.SetPartImageVisible(true);
    fresh.PrepairImage(part, 240, 400);
    fresh.ApplyEffects(r);
    EXPECT_EQ(engine.BitmapWithEffects(), fresh.BitmapWithEffects());
  };
  applied("staged 12345");
  applied("nothing");  // the last stage's picture
  r.ApplySaturation = 1;
  r.Saturation = 30;
  applied("staged 12345");
  r.Saturation = 10;
  applied("staged 45");
  EXPECT_EQ(LomoProcessorTestAccess::Stages(engine).FilledOnRead(), 0);
}

// The 1:1 view hands its masks over before its worker prepares the part: the picture is the
// one of masks handed over after the preparation, whatever part the engine held before.
TEST(PartEngine, MasksHandedOverBeforeThePartShowAsIfHandedOverAfter) {
  const Bitmap part = test::RandomPicture(48, 30, PixelFormat::Bgr24, 9);
  const Bitmap mask = RampMask(12, 8);  // the screen mask's cut: smaller than the part
  TLomoProcessorParamsV2 r = NeutralParams();
  r.LightenBrush = 200;
  r.SaturationBrush = 150;
  struct Case {
    const char* name;
    int earlierWidth, earlierHeight;  // 0: no part before
  };
  for (const Case& c : {Case{"no part before", 0, 0}, Case{"a part of the same size", 48, 30},
                        Case{"a part of another size", 30, 20}}) {
    SCOPED_TRACE(c.name);
    TLomoProcessor after, before;
    for (TLomoProcessor* engine : {&after, &before}) engine->SetPartImageVisible(true);
    after.PrepairImage(part, 300, 480);
    for (Brush brush : {Brush::Lighten, Brush::Saturation}) after.Brushes().Assign(brush, mask);
    after.ApplyEffects(r);

    if (c.earlierWidth > 0) {
      before.PrepairImage(test::RandomPicture(c.earlierWidth, c.earlierHeight, PixelFormat::Bgr24, 1), 300, 480);
      before.ApplyEffects(r);
    }
    for (Brush brush : {Brush::Lighten, Brush::Saturation}) before.Brushes().Assign(brush, mask);
    before.PrepairImage(part, 300, 480);
    before.ApplyEffects(r);
    EXPECT_EQ(before.BitmapWithEffects(), after.BitmapWithEffects());
    EXPECT_EQ(before.Brushes().GetBitmap(Brush::Saturation), after.Brushes().GetBitmap(Brush::Saturation));
  }
}

}  // namespace
}  // namespace quintaro
