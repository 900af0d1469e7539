// The adjustment layer and the white frame through the engine: each result is compared with
// a plain per-pixel reference built from the pictures the engine starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/gaussian_blur.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

// A record whose stages change the picture, so the working image differs from the prepared one.
TLomoProcessorParamsV2 EditedRecord() {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Brightness = 40;
  return r;
}

// Returns a changed copy of `r`, so records can be built up in steps. `more` runs last and may
// therefore override the blend code and transparency as well as set further layer fields; left
// out, it is an empty function, which tests false and is not called.
TLomoProcessorParamsV2 WithLayer(TLomoProcessorParamsV2 r, int code, int transparency,
                                 std::function<void(TLayerParams&)> more = {}) {
  r.ApplyLayer = 1;
  r.LayerParams.LayerBlendMode = static_cast<std::uint8_t>(code);
  r.LayerParams.LayerTransparency = transparency;
  if (more) more(r.LayerParams);
  return r;
}

// The engine must already hold a prepared picture. The result is returned by value, so RenderFresh
// can hand it on after its own engine is gone.
Bitmap Render(TLomoProcessor& engine, const TLomoProcessorParamsV2& record) {
  engine.ApplyEffects(record);
  return engine.BitmapWithEffects();
}

// A fresh engine on `source` with one application of `record`.
Bitmap RenderFresh(const Bitmap& source, const TLomoProcessorParamsV2& record) {
  TLomoProcessor engine;
  engine.PrepairImage(source);
  return Render(engine, record);
}

// Per channel: the plain merge of `top` over `below` at transparency t.
Bitmap NaiveMix(const Bitmap& below, const Bitmap& top, int t) {
  // Both pictures must have the same size and format, because the loop runs over the bytes of
  // `below` and reads `top` at the same offsets. At t = 100 a byte of 100 under one of 200 gives
  // 100 * 155/255 + 200 * 100/255 = 139.2, stored as 139.
  Bitmap out = below;
  for (std::size_t i = 0; i < out.SizeBytes(); ++i) {
    const double v = below.Data()[i] * (1 - t / 255.0) + top.Data()[i] * (t / 255.0);
    out.Data()[i] = static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
  }
  return out;
}

// Combines two pictures of equal size byte by byte; `f` gets the byte of `a` first, then that of
// `b`. It has to return 0 to 255 itself, because the cast would wrap a larger value instead of
// limiting it.
Bitmap Mapped(const Bitmap& a, const Bitmap& b, std::function<int(int, int)> f) {
  Bitmap out = a;
  for (std::size_t i = 0; i < out.SizeBytes(); ++i)
    out.Data()[i] = static_cast<std::uint8_t>(f(a.Data()[i], b.Data()[i]));
  return out;
}

class LayerTest : public ::testing::Test {
 protected:
  // Must stay declared before `edited`, whose initialiser reads it: members are initialised in
  // order of declaration.
  const Bitmap source = test::RandomPicture(61, 37, PixelFormat::Bgr24, 11);
  // The working image before the layer.
  const Bitmap edited = RenderFresh(source, EditedRecord());
};

TEST_F(LayerTest, TransparencyZeroKeepsThePictureAndFullReplacesItByTheLayer) {
  const auto brighter = [](TLayerParams& p) { p.LayerBrightnes = 50; };
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielAdd, 0, brighter)), edited);

  // Add over the picture of the prepared image made brighter.
  Bitmap layer = source;
  // The layer is made from the prepared picture, not from the edited one, so the expected layer
  // starts from `source`.
  AdjustBrightnessContrastSaturation(layer, {50, 0, 0});
  // Sums stop at 255: 200 + 100 gives 255, not the 44 that a wrapped byte would hold.
  const Bitmap added = Mapped(edited, layer, [](int b, int u) { return std::min(255, b + u); });
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielAdd, 255, brighter)), added);
}

TEST_F(LayerTest, SourcesAndPositions) {
  // From the start: a normal layer at full opacity shows the unedited picture.
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielNormal, 255)), source);
  // Underneath, a normal merge leaves the picture itself on top.
  const auto bottom = [](TLayerParams& p) {
    p.LayerPosition = lpBottom;
    // A darkened layer would be noticed in the result if any of it came through the opaque picture
    // above it.
    p.LayerBrightnes = -60;
  };
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielNormal, 255, bottom)), edited);
  // Underneath with multiply: the processed copy below, the picture multiplied over it.
  Bitmap darker = source;
  AdjustBrightnessContrastSaturation(darker, {-60, 0, 0});
  // The operands change places here: the layer is the lower byte and the edited picture the upper
  // one. Bytes 100 and 200 give 100 * 200 / 255 = 78.4, so 78.
  const Bitmap multiplied = Mapped(darker, edited, [](int b, int u) {
    return static_cast<int>(std::nearbyint(b * u / 255.0));
  });
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielMul, 255, bottom)), multiplied);
  // From the final picture, negative, screened over it.
  const auto finalNegative = [](TLayerParams& p) {
    p.LayerBaseImageSource = lisFinal;
    p.LayerNegative = 1;
  };
  // The layer byte is the negative 255 - u, so screen's inner 255 - (255 - u) is u again. With b =
  // u = 100 the result is 255 - 155 * 100 / 255 = 194.2, so 194.
  const Bitmap screened = Mapped(edited, edited, [](int b, int u) {
    return static_cast<int>(std::nearbyint(255 - (255 - b) * (255.0 - (255 - u)) / 255.0));
  });
  EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielScreen, 255, finalNegative)),
            screened);
}

TEST_F(LayerTest, PartTransparencyMixesTheLayerImageIntoThePicture) {
  const auto adjusted = [](TLayerParams& p) {
    p.LayerContrast = 30;
    p.LayerSaturation = -40;
  };
  // At 255 the engine's output is the blended layer image itself, which then serves as the top
  // picture of the plain mix. Since it comes from the engine, this test checks the mixing and not
  // the overlay formula.
  const Bitmap layer = RenderFresh(source, WithLayer(EditedRecord(), ielOverlay, 255, adjusted));
  for (int t : {1, 100, 254})
    EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), ielOverlay, t, adjusted)),
              NaiveMix(edited, layer, t))
        << t;
}

TEST_F(LayerTest, UnknownBlendCodesBlendAsNormal) {
  // At 180 both the edited picture and the unedited layer contribute to each pixel, so a code that
  // dropped either one would not match.
  const Bitmap normal = RenderFresh(source, WithLayer(EditedRecord(), ielNormal, 180));
  for (int code : {3, 30, 38, 200})
    EXPECT_EQ(RenderFresh(source, WithLayer(EditedRecord(), code, 180)), normal) << code;
}

TEST_F(LayerTest, BlurIsScaledToThePreparedHeightExceptInTheDetailEngine) {
  const auto blurred = [](TLayerParams& p) { p.LayerBlur = 8; };
  const TLomoProcessorParamsV2 record = WithLayer(NeutralParams(), ielNormal, 255, blurred);
  // The prepared picture stands for one four times as high: radius 2.
  TLomoProcessor scaled;
  // The full size is passed height first. The layer's blur of 8 becomes 8 * 37 / 148 = 2.
  scaled.PrepairImage(source, source.Height() * 4, source.Width() * 4);
  Bitmap expected = source;
  GaussianBlur(expected, 2.0);
  EXPECT_EQ(Render(scaled, record), expected);

  TLomoProcessor detail;
  // The detail engine shows a part at full scale, so its blur stays 8 although the same full
  // height is passed.
  detail.SetPartImageVisible(true);
  detail.PrepairImage(source, source.Height() * 4, source.Width() * 4);
  expected = source;
  GaussianBlur(expected, 8.0);
  EXPECT_EQ(Render(detail, record), expected);

  // A blur beyond the slider's range counts as its largest.
  TLomoProcessorParamsV2 tooMuch = record;
  // With no scaling in this engine the upper limit of 50 appears directly as the radius. No new
  // preparation is needed before the second render: the opaque layer is made from the prepared
  // picture and covers whatever the first render left.
  tooMuch.LayerParams.LayerBlur = 5000;
  expected = source;
  GaussianBlur(expected, 50.0);
  EXPECT_EQ(Render(detail, tooMuch), expected);
}

TEST_F(LayerTest, OnlyATransparencyChangeReusesTheCachedLayer) {
  TLomoProcessor engine;
  engine.PrepairImage(source);
  TLomoProcessorParamsV2 r = WithLayer(EditedRecord(), ielSoftLight, 120,
                                       [](TLayerParams& p) { p.LayerBlur = 3; });
  // Prepares the same picture before each run, so the test also shows that this step alone does
  // not discard the cached layer. `r` is captured by reference, which lets the edits below take
  // effect.
  auto apply = [&] {
    engine.PrepairImage(source);
    engine.ApplyEffects(r);
    return engine.LastStageTrace().layerBuilt;
  };
  EXPECT_TRUE(apply());
  EXPECT_FALSE(apply()) << "the same record again";
  r.LayerParams.LayerTransparency = 200;
  EXPECT_FALSE(apply()) << "transparency alone";
  // The flag tells only that nothing was built; comparing pixels with a fresh engine shows that
  // the reused layer was also mixed at the new transparency.
  EXPECT_EQ(engine.BitmapWithEffects(), RenderFresh(source, r)) << "same as a full rebuild";
  r.LayerParams.LayerTransparency = 0;
  EXPECT_FALSE(apply()) << "an invisible layer is not built";
  EXPECT_EQ(engine.BitmapWithEffects(), edited);
  // The exception to the rule in the test's name: only the transparency differs from the run
  // before, but that run built no layer.
  r.LayerParams.LayerTransparency = 90;
  EXPECT_TRUE(apply()) << "raised from 0";
  r.LayerParams.LayerContrast = 10;
  EXPECT_TRUE(apply()) << "another layer setting";
  // The layer is made from the prepared picture, which brightness does not alter, yet a stage that
  // runs still leads to a new build.
  r.Brightness = 20;
  EXPECT_TRUE(apply()) << "a stage ran";
  EXPECT_FALSE(apply()) << "the stage's change was taken in";
  engine.SetResultImageHeight(20);
  EXPECT_TRUE(apply()) << "a new result height";
  EXPECT_FALSE(apply());
  // The steps are written out because `apply` would put `source` back. With equal dimensions, a
  // cache checked by size alone would wrongly keep the old layer.
  engine.PrepairImage(test::RandomPicture(61, 37, PixelFormat::Bgr24, 12));
  engine.ApplyEffects(r);
  EXPECT_TRUE(engine.LastStageTrace().layerBuilt) << "a new picture of the same size";
}

// --- frame --------------------------------------------------------------------------------

TLomoProcessorParamsV2 WithFrame(int width) {
  TLomoProcessorParamsV2 r = EditedRecord();
  r.ApplyFrame = 1;
  r.FrameWidth = width;
  return r;
}

// The picture inside a white border of the given widths.
Bitmap NaiveFrame(const Bitmap& picture, int left, int top, int right, int bottom) {
  Bitmap out(picture.Width() + left + right, picture.Height() + top + bottom);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      // The left and top edges are inclusive and the right and bottom ones exclusive, so `picture`
      // is never read outside its own rows and columns.
      const bool inside = x >= left && x < left + picture.Width() && y >= top &&
                          y < top + picture.Height();
      for (int c = 0; c < 3; ++c)
        out.Row(y)[x * 3 + c] =
            inside ? picture.Row(y - top)[(x - left) * 3 + c] : std::uint8_t{255};
    }
  return out;
}

TEST(FrameTest, BordersAreThousandthsOfTheLargerSide) {
  const Bitmap landscape = test::RandomPicture(600, 400, PixelFormat::Bgr24, 5);
  const Bitmap unframed = RenderFresh(landscape, EditedRecord());
  // The width counts two opposite borders together: 600 * 10 / 1000 = 6, so 3 on each side, and
  // the same above and below although the height is only 400.
  EXPECT_EQ(RenderFresh(landscape, WithFrame(10)), NaiveFrame(unframed, 3, 3, 3, 3));

  const Bitmap portrait = test::RandomPicture(300, 1000, PixelFormat::Bgr24, 6);
  // 1000 * 25 / 1000 = 25 is odd, so the smaller half, 12, goes left and top and the remaining 13
  // right and bottom.
  EXPECT_EQ(RenderFresh(portrait, WithFrame(25)),
            NaiveFrame(RenderFresh(portrait, EditedRecord()), 12, 12, 13, 13));
}

TEST(FrameTest, NoFrameForZeroOrNegativeWidthsTheDetailEngineOrAHiddenBrush) {
  const Bitmap picture = test::RandomPicture(200, 120, PixelFormat::Bgr24, 7);
  const Bitmap unframed = RenderFresh(picture, EditedRecord());
  EXPECT_EQ(RenderFresh(picture, WithFrame(0)), unframed);
  EXPECT_EQ(RenderFresh(picture, WithFrame(-40)), unframed);

  TLomoProcessor detail;
  detail.SetPartImageVisible(true);
  detail.PrepairImage(picture);
  EXPECT_EQ(Render(detail, WithFrame(50)), unframed);

  TLomoProcessor engine;
  engine.PrepairImage(picture);
  // Hiding this brush suppresses the frame, so the width stays 200. Once it is shown again, 200 *
  // 50 / 1000 = 10 pixels are added.
  engine.Brushes().TurnOff(Brush::Soften);
  EXPECT_EQ(Render(engine, WithFrame(50)).Width(), 200);
  engine.Brushes().TurnOn(Brush::Soften);
  engine.PrepairImage(picture);
  EXPECT_EQ(Render(engine, WithFrame(50)).Width(), 210);
  // The next application starts again from the unframed picture.
  engine.PrepairImage(picture);
  // A frame put around the already framed 210 pixels would make the result wider than this.
  EXPECT_EQ(Render(engine, WithFrame(50)).Width(), 210);
}

TEST(FrameTest, TheFrameComesAfterTheLayer) {
  const Bitmap picture = test::RandomPicture(100, 50, PixelFormat::Bgr24, 8);
  TLomoProcessorParamsV2 r = WithLayer(WithFrame(20), ielNormal, 255);
  // 100 * 20 / 1000 = 2 leaves one pixel per side. The opaque layer has replaced the edited pixels
  // inside, while the border around them is still white.
  EXPECT_EQ(RenderFresh(picture, r), NaiveFrame(picture, 1, 1, 1, 1));
}

}  // namespace
}  // namespace quintaro
