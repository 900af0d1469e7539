#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>
#include "engine/baseline_record.h"
#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/buffer_pool.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// A picture whose every pixel differs from its neighbours, so crops and copies can be told
// apart byte by byte.
Bitmap Pattern(int w, int h, int seed = 0) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 7 + seed);
      p[1] = static_cast<std::uint8_t>(y * 5 + seed);
      p[2] = static_cast<std::uint8_t>(x + y + seed);
    }
  return b;
}

Bitmap Uniform(int w, int h, std::uint8_t level, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b(w, h, format);
  Fill(b, {level, level, level});
  return b;
}

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("engine_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(log_lock_);
      log_.push_back(line);
    });
  }
  void TearDown() override {
    SetLogSink({});
    fs::remove_all(dir_);
  }
  fs::path Save(const Bitmap& b, const std::string& name) {
    const fs::path file = dir_ / name;
    fs::create_directories(file.parent_path());
    SaveImageFile(b, file);
    return file;
  }
  fs::path dir_;
  std::mutex log_lock_;
  std::vector<std::string> log_;
};

TEST_F(EngineTest, PreparedSizeFollowsResultHeightAndDivisor) {
  const fs::path file = Save(Uniform(3000, 2000, 90), "big.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(600);
  engine.PrepairImage(file);
  EXPECT_EQ(engine.BitmapBeforeEffects().Width(), 900);
  EXPECT_EQ(engine.BitmapBeforeEffects().Height(), 600);
  EXPECT_EQ(engine.BitmapWithEffects(), engine.BitmapBeforeEffects());
  EXPECT_EQ(engine.GetResultImageWidth(), 900);
  EXPECT_EQ(engine.GetImageFullSize(), (TPoint{3000, 2000}));
  EXPECT_EQ(engine.GetImageSizeAfterRotate(), (TPoint{3000, 2000}));
  EXPECT_EQ(engine.GetImageSizeAfterGeneralCrop(), (TPoint{3000, 2000}));

  engine.SetImageSimplification(2);
  fs::remove(file);  // the half-size image is rebuilt from the full-size copy in memory
  engine.PrepairImage(file);
  EXPECT_EQ(engine.BitmapBeforeEffects().Width(), 450);
  EXPECT_EQ(engine.BitmapBeforeEffects().Height(), 300);
  EXPECT_EQ(engine.GetResultImageWidth(), 900);
}

TEST_F(EngineTest, ANewResultHeightIsAppliedAgainAtTheNextRun) {
  // As when a RAW picture's full size replaces its half size: the screen result is made larger.
  const fs::path file = Save(Pattern(120, 80), "a.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(40);
  engine.PrepairImage(file);
  TLomoProcessorParamsV2 record;
  ResetToBaseline(record);
  engine.ApplyEffects(record);
  ASSERT_TRUE(engine.WorkingImageIsApplied());
  engine.SetResultImageHeight(80);
  // The preview loop skips a run whose record was applied to the working image: the old,
  // smaller result would stay on screen.
  EXPECT_FALSE(engine.CompareWithPriorParams(record) && engine.WorkingImageIsApplied());
  engine.PrepairImage(file);
  engine.ApplyEffects(record);
  EXPECT_EQ(engine.BitmapWithEffects().Height(), 80);
  EXPECT_EQ(engine.BitmapWithEffects().Width(), 120);
}

TEST_F(EngineTest, TheSourceIsLoadedOnceAndReloadedOnlyWhenForced) {
  const fs::path file = Save(Pattern(40, 30), "a.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(30);
  engine.PrepairImage(file);
  const Bitmap first = engine.BitmapBeforeEffects();
  EXPECT_EQ(first, Pattern(40, 30));
  EXPECT_EQ(engine.FileName(), file);

  Save(Pattern(40, 30, 99), "a.png");  // same name, new content: not read again
  engine.PrepairImage(file);
  EXPECT_EQ(engine.BitmapBeforeEffects(), first);
  engine.PrepairImage(file, Rect{0, 0, 50, 50});  // a new rectangle rebuilds from memory
  EXPECT_EQ(engine.BitmapBeforeEffects(), first);

  engine.SetForceFullReload();
  engine.PrepairImage(file);
  EXPECT_EQ(engine.BitmapBeforeEffects(), Pattern(40, 30, 99));
}

TEST_F(EngineTest, AStoredNameWithoutAPictureIsReadAtTheNextPreparation) {
  const fs::path file = Save(Pattern(20, 10), "named.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(10);
  engine.SetBaseImageFileName(file);
  engine.PrepairImage(file, Rect{0, 0, 0, 0});
  EXPECT_EQ(engine.BitmapBeforeEffects(), Pattern(20, 10));
}

TEST_F(EngineTest, ResultHeightChangesRebuildWithoutReadingTheFile) {
  TLomoProcessor engine;
  engine.SetResultImageHeight(300);  // before any preparation: only stored
  EXPECT_EQ(engine.GetResultImageHeight(), 300);
  EXPECT_TRUE(engine.BitmapBeforeEffects().Empty());

  const fs::path file = Save(Uniform(3000, 2000, 60), "big.png");
  engine.PrepairImage(file);
  const Bitmap prepared = engine.BitmapBeforeEffects();
  EXPECT_EQ(prepared.Height(), 300);
  engine.SetResultImageHeight(300);  // the current height: nothing happens
  EXPECT_EQ(engine.BitmapBeforeEffects(), prepared);

  fs::remove(file);
  engine.SetResultImageHeight(600);
  EXPECT_EQ(engine.BitmapBeforeEffects().Width(), 900);
  EXPECT_EQ(engine.BitmapBeforeEffects().Height(), 600);
}

TEST_F(EngineTest, StartSizeFitsTheFullSourceIntoTheBox) {
  TLomoProcessor engine;
  EXPECT_EQ(engine.GetStartImagesSizeWhenNoSmallerThen(800, 600), (TPoint{0, 0}));  // no source
  engine.PrepairImage(Uniform(40, 30, 1), 3000, 4000);
  EXPECT_EQ(engine.GetStartImagesSizeWhenNoSmallerThen(800, 600), (TPoint{800, 600}));
  engine.PrepairImage(Uniform(30, 40, 1), 4000, 3000);
  EXPECT_EQ(engine.GetStartImagesSizeWhenNoSmallerThen(800, 600), (TPoint{450, 600}));
  EXPECT_EQ(engine.GetImageFullSize(), (TPoint{3000, 4000}));
}

TEST_F(EngineTest, NoSmallerThenPicksTheHeightThatCoversTheBox) {
  const fs::path landscape = Save(Uniform(400, 200, 9), "wide.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(200);
  engine.PrepairImage(landscape);
  engine.SetResultImageNoSmallerThen(150, 100);  // w/h = 2 > 1.5: T = L = 150
  EXPECT_EQ(engine.GetResultImageHeight(), 150);
  engine.SetResultImageNoSmallerThen(100, 300);  // w/h = 2 <= 3: T = round(200*300/400) = 150
  EXPECT_EQ(engine.GetResultImageHeight(), 150);
  engine.SetResultImageNoSmallerThen(1000, 900);  // never above the source height
  EXPECT_EQ(engine.GetResultImageHeight(), 200);
  EXPECT_THROW(engine.SetResultImageNoSmallerThen(0, 100), std::invalid_argument);
}

TEST_F(EngineTest, BitmapPreparationRebuildsOnlyForAnotherPicture) {
  TLomoProcessor engine;
  const Bitmap a = Pattern(32, 24);
  engine.PrepairImage(a);
  EXPECT_EQ(engine.BitmapBeforeEffects(), a);
  EXPECT_EQ(engine.GetResultImageHeight(), 24);
  EXPECT_TRUE(engine.FileName().empty());

  engine.SetResultImageHeight(12);  // a bitmap source: the height is only stored
  engine.PrepairImage(Bitmap(a));   // equal pixels: no rebuild, the height stays
  EXPECT_EQ(engine.GetResultImageHeight(), 12);

  Bitmap b = a;
  b.Row(17)[40] ^= 1;
  engine.PrepairImage(b);
  EXPECT_EQ(engine.GetResultImageHeight(), 24);
  EXPECT_EQ(engine.BitmapBeforeEffects(), b);
  EXPECT_EQ(engine.BitmapWithEffects(), b);
  EXPECT_TRUE(engine.CompareWithPriorParams([] {
    TLomoProcessorParamsV2 baseline{};
    ResetToBaseline(baseline);
    return baseline;
  }()));
}

TEST_F(EngineTest, ExposureMultiplierFollowsTheBrightestGreyLevel) {
  TLomoProcessor engine;
  Bitmap picture = Uniform(8, 8, 20);
  picture.Row(3)[3] = picture.Row(3)[4] = picture.Row(3)[5] = 255;
  engine.PrepairImage(picture);
  EXPECT_DOUBLE_EQ(engine.GetExposureMultiplier(), 255.0 / 256);
  engine.PrepairImage(Uniform(8, 8, 84));
  EXPECT_DOUBLE_EQ(engine.GetExposureMultiplier(), 3.0);
}

TEST_F(EngineTest, ZeroSizesAreRefused) {
  TLomoProcessor engine;
  EXPECT_THROW(engine.PrepairImage(Bitmap()), ImageError);
  EXPECT_THROW(engine.SetImageSimplification(0), std::invalid_argument);
  EXPECT_THROW(engine.SetResultImageHeight(0), std::invalid_argument);
  EXPECT_EQ(engine.GetImageSimplification(), 1);
  EXPECT_EQ(engine.GetResultImageWidth(), 0);

  // A side that would round to 0 is kept at 1 pixel.
  const fs::path thin = Save(Uniform(1, 1000, 50), "thin.png");
  engine.SetResultImageHeight(10);
  engine.SetImageSimplification(2);
  engine.PrepairImage(thin);
  EXPECT_EQ(engine.BitmapBeforeEffects().Width(), 1);
  EXPECT_EQ(engine.BitmapBeforeEffects().Height(), 5);
}

TEST_F(EngineTest, AnUnreadableSourceKeepsThePreviousPreparation) {
  const fs::path good = Save(Pattern(20, 10), "good.png");
  const fs::path broken = dir_ / "broken.jpg";
  std::ofstream(broken, std::ios::binary) << "not a picture";
  TLomoProcessor engine;
  engine.SetResultImageHeight(10);
  engine.PrepairImage(good);
  try {
    engine.PrepairImage(broken);
    FAIL() << "a broken picture was prepared";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.jpg"), std::string::npos) << e.what();
  }
  EXPECT_EQ(engine.FileName(), good);
  EXPECT_EQ(engine.BitmapBeforeEffects(), Pattern(20, 10));
  engine.PrepairImage(good);  // still prepared, nothing read
  EXPECT_EQ(engine.BitmapBeforeEffects(), Pattern(20, 10));
}

// A quick first preview decodes a JPEG reduced and the whole picture beside it. Another
// preparation before that decode ends: an unreadable file keeps the picture with its whole
// decode still to come; another picture drops it; an engine freed meanwhile waits for it.
// Its own suite: the whole decode runs on a thread of its own (tests/sanitizers).
class TwoStepSource : public EngineTest {};

TEST_F(TwoStepSource, AWholeDecodeStillRunningOutlivesAFailedPreparationOnly) {
  const fs::path large = Save(Pattern(512, 384, 3), "large.jpg");
  const fs::path other = Save(Pattern(40, 30, 7), "other.png");
  const fs::path broken = dir_ / "broken.jpg";
  std::ofstream(broken, std::ios::binary) << "not a picture";
  TLomoProcessor whole;
  whole.SetResultImageHeight(48);
  whole.PrepairImage(large);

  TLomoProcessor engine;
  engine.SetReducedFirstPreview(true);
  engine.SetResultImageHeight(48);
  engine.PrepairImage(large);
  ASSERT_TRUE(engine.FullSizePending());
  EXPECT_THROW(engine.PrepairImage(broken), ImageError);
  EXPECT_EQ(engine.FileName(), large);
  EXPECT_TRUE(engine.FullSizePending());
  engine.PrepairImage(large);
  EXPECT_FALSE(engine.FullSizePending());
  EXPECT_EQ(engine.GetImageFullSize(), (TPoint{512, 384}));
  EXPECT_TRUE(engine.FullBitmapBeforeEffects() == whole.FullBitmapBeforeEffects());
  EXPECT_TRUE(engine.BitmapBeforeEffects() == whole.BitmapBeforeEffects());

  TLomoProcessor switched, freed;
  for (TLomoProcessor* e : {&switched, &freed}) {
    e->SetReducedFirstPreview(true);
    e->SetResultImageHeight(48);
    e->PrepairImage(large);
    ASSERT_TRUE(e->FullSizePending());
  }
  switched.PrepairImage(other);
  EXPECT_FALSE(switched.FullSizePending());
  EXPECT_EQ(switched.FullBitmapBeforeEffects(), Pattern(40, 30, 7));
}

TEST_F(EngineTest, GeneralCropAndRotationAreStoredAndCompared) {
  TLomoProcessor engine;
  EXPECT_FALSE(engine.GeneralCropChanged());
  engine.SetGeneralCrop(PercentRect{1, 2, 90, 80});
  EXPECT_TRUE(engine.GeneralCropChanged());
  engine.SetGeneralCrop(PercentRect{5, 5, 95, 95});
  EXPECT_EQ(engine.GetGeneralCrop(), (PercentRect{5, 5, 95, 95}));
  engine.ClearGeneralCrop();
  EXPECT_EQ(engine.GetGeneralCrop(), (PercentRect{0, 0, 0, 0}));
  EXPECT_TRUE(engine.GeneralCropChanged());  // the prior crop is still (1, 2, 90, 80)
  engine.SetRotationAngle(2.5);
  EXPECT_EQ(engine.GetRotationAngle(), 2.5);
  EXPECT_TRUE(engine.CompareWithPriorCrop(Rect{0, 0, 0, 0}));
  EXPECT_TRUE(engine.CompareWithPriorParams(TLomoProcessorParamsV2{}));
  TLomoProcessorParamsV2 padded{};
  padded.Padding5[1] = 1;
  EXPECT_FALSE(engine.CompareWithPriorParams(padded));
}

TEST_F(EngineTest, TheDetailEngineCropsPictureAndMasksToTheSameRectangle) {
  const Bitmap picture = Pattern(200, 120);
  const fs::path file = Save(picture, "detail.png");
  Bitmap mask(200, 120, PixelFormat::Gray8);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) mask.Row(y)[x] = static_cast<std::uint8_t>((x * 3 + y) | 1);
  Save(ToColor(mask), "Quintaro/detail.png_darken.png");

  TLomoProcessor engine;
  engine.SetPartImageVisible(true);
  engine.SetResultImageHeight(50);
  const Rect crop{10, 20, 109, 69};  // 100 x 50, both ends included
  engine.PrepairImage(file, crop);
  EXPECT_EQ(engine.BitmapBeforeEffects(), Crop(picture, crop));
  EXPECT_EQ(engine.GetImageFullSize(), (TPoint{200, 120}));
  EXPECT_TRUE(engine.Brushes().Assigned(Brush::Darken));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Darken), Crop(mask, crop));
  EXPECT_FALSE(engine.Brushes().Assigned(Brush::Lighten));
}

// The saturation brush lowers the saturation of the whole picture once anything is painted;
// a 1:1 part with no paint in it renders as that part of the whole picture, not in full colour.
TEST_F(EngineTest, TheDetailEngineRendersAnUnpaintedPartAsTheWholePictureShowsIt) {
  const fs::path file = Save(Pattern(200, 120), "sat.png");
  Bitmap corner(200, 120, PixelFormat::Gray8);
  for (int y = 100; y < 120; ++y)
    for (int x = 170; x < 200; ++x) corner.Row(y)[x] = 255;
  Save(ToColor(corner), "Quintaro/sat.png_saturation.png");
  Save(ToColor(corner), "Quintaro/sat.png_lignten.png");
  TLomoProcessorParamsV2 record{};
  ResetToBaseline(record);
  record.SaturationBrush = 200;
  record.LightenBrush = 60;

  TLomoProcessor whole, detail;
  whole.SetResultImageHeight(120);
  whole.PrepairImage(file);
  whole.ApplyEffects(record);
  detail.SetPartImageVisible(true);
  detail.SetResultImageHeight(50);
  const Rect crop{10, 20, 109, 69};  // no paint in it
  detail.PrepairImage(file, crop);
  detail.ApplyEffects(record);
  EXPECT_TRUE(detail.Brushes().Assigned(Brush::Saturation));
  EXPECT_FALSE(detail.Brushes().Assigned(Brush::Lighten));  // black lightens nothing
  EXPECT_NE(detail.BitmapWithEffects(), detail.BitmapBeforeEffects());
  EXPECT_EQ(detail.BitmapWithEffects(), Crop(whole.BitmapWithEffects(), crop));

  // The same when the part is handed over (the 1:1 view's crop of the screen mask).
  detail.Brushes().AssignPart(Brush::Saturation, Bitmap(100, 50, PixelFormat::Gray8), true);
  EXPECT_TRUE(detail.Brushes().Assigned(Brush::Saturation));
  detail.Brushes().AssignPart(Brush::Saturation, Bitmap(100, 50, PixelFormat::Gray8), false);
  EXPECT_FALSE(detail.Brushes().Assigned(Brush::Saturation));
  detail.Brushes().AssignPart(Brush::Lighten, Bitmap(100, 50, PixelFormat::Gray8), true);
  EXPECT_FALSE(detail.Brushes().Assigned(Brush::Lighten));
}

TEST_F(EngineTest, MaskFilesAreReadWithThePictureAndScaledToIt) {
  const fs::path file = Save(Uniform(200, 100, 80), "m.png");
  Save(Uniform(200, 100, 255), "Quintaro/m.png_lignten.png");
  Save(Uniform(200, 100, 0), "Quintaro/m.png_soften.png");  // all black: not assigned
  Save(Uniform(200, 100, 255), "Quintaro/m.png_saturation.png");
  std::ofstream(dir_ / "Quintaro" / "m.png_sharpen.png", std::ios::binary) << "garbage";

  TLomoProcessor engine;
  engine.SetResultImageHeight(50);
  engine.PrepairImage(file);
  EXPECT_EQ(engine.Brushes().GetFileName(Brush::Lighten), dir_ / "Quintaro" / "m.png_lignten.png");
  EXPECT_TRUE(engine.Brushes().Assigned(Brush::Lighten));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Lighten), Uniform(100, 50, 255, PixelFormat::Gray8));
  EXPECT_FALSE(engine.Brushes().Assigned(Brush::Soften));
  EXPECT_TRUE(engine.Brushes().Changed(Brush::Soften));
  // The unreadable mask counts as none, is logged, and the picture still loads.
  EXPECT_FALSE(engine.Brushes().Assigned(Brush::Sharpen));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Sharpen), Uniform(100, 50, 0, PixelFormat::Gray8));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("m.png_sharpen.png"), std::string::npos);
  EXPECT_FALSE(engine.Brushes().RedEyesRemovalBrushIsAssigned());
  EXPECT_TRUE(engine.Brushes().BrushesChanged());

  // A new result height rescales the working masks from the masks as assigned.
  engine.SetResultImageHeight(20);
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Saturation), Uniform(40, 20, 255, PixelFormat::Gray8));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Soften), Uniform(40, 20, 0, PixelFormat::Gray8));
  EXPECT_EQ(engine.Brushes().CreateFullBitmap(Brush::Saturation), Uniform(200, 100, 255, PixelFormat::Gray8));
}

TEST_F(EngineTest, AMaskWrittenAfterPreparationIsReadAtTheNextOne) {
  const fs::path file = Save(Uniform(60, 30, 80), "late.png");
  TLomoProcessor engine;
  engine.SetResultImageHeight(30);
  engine.PrepairImage(file);
  EXPECT_FALSE(engine.Brushes().Assigned(Brush::Saturation));
  Save(Uniform(60, 30, 200), "Quintaro/late.png_saturation.png");
  engine.Brushes().ForceReload(Brush::Saturation);
  engine.PrepairImage(file);
  EXPECT_TRUE(engine.Brushes().Assigned(Brush::Saturation));
}

TEST_F(EngineTest, AssigningAndHidingMasks) {
  TLomoProcessor engine;
  engine.PrepairImage(Uniform(40, 20, 10));
  engine.Brushes().Assign(Brush::Darken, Uniform(40, 20, 0, PixelFormat::Gray8));
  EXPECT_FALSE(engine.Brushes().Assigned(Brush::Darken));
  EXPECT_TRUE(engine.Brushes().Changed(Brush::Darken));

  const Bitmap colourMask = Uniform(80, 40, 128);  // larger and in colour: kept as its grey
  engine.Brushes().Assign(Brush::Soften, colourMask);
  EXPECT_TRUE(engine.Brushes().Assigned(Brush::Soften));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Soften), Uniform(40, 20, 128, PixelFormat::Gray8));
  EXPECT_FALSE(colourMask.IsGray());  // the caller's mask is not changed
  engine.Brushes().TurnOff(Brush::Soften);
  EXPECT_FALSE(engine.Brushes().Shown(Brush::Soften));
  engine.Brushes().TurnOn(Brush::Soften);
  EXPECT_TRUE(engine.Brushes().Shown(Brush::Soften));
  EXPECT_TRUE(engine.Brushes().Assigned(Brush::Soften));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Soften), Uniform(40, 20, 128, PixelFormat::Gray8));
}

TEST_F(EngineTest, MasksThatFollowTheWorkingImageAreResampledNotCleared) {
  TLomoProcessor engine;
  engine.PrepairImage(Uniform(40, 20, 10));
  engine.Brushes().Assign(Brush::Darken, Uniform(40, 20, 255, PixelFormat::Gray8));
  engine.Brushes().Assign(Brush::Soften, Uniform(40, 20, 255, PixelFormat::Gray8));
  engine.PrepairImage(Uniform(60, 30, 10));  // the working image changes size
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Darken), Uniform(60, 30, 255, PixelFormat::Gray8));
  EXPECT_EQ(engine.Brushes().GetBitmap(Brush::Soften), Uniform(40, 20, 255, PixelFormat::Gray8));
}

// A mask nobody painted is not made when a picture is prepared, rescaled or rendered; read,
// it is the blank mask of its size, and painting it renders the same bytes as painting masks
// that were made ahead.
TEST_F(EngineTest, MasksNobodyPaintedAreMadeOnlyWhenRead) {
  const fs::path file = Save(Pattern(200, 100), "open.png");
  TLomoProcessorParamsV2 record{};
  ResetToBaseline(record);
  record.LightenBrush = 60;
  record.DarkenBrush = 40;
  record.SoftenBrush = 50;
  record.SharpenBrush = 30;
  record.SaturationBrush = 200;
  TLomoProcessor lazy, eager;
  for (TLomoProcessor* engine : {&lazy, &eager}) {
    engine->SetResultImageHeight(50);
    engine->PrepairImage(file);
    engine->ApplyEffects(record);
    engine->SetResultImageHeight(40);
  }
  const auto noneMade = [&] {
    for (const BrushDescription& d : kBrushes)
      if (!lazy.Brushes().At(d.brush).mask.Empty()) return false;
    return true;
  };
  EXPECT_TRUE(noneMade());
  EXPECT_EQ(lazy.Brushes().CreateFullBitmap(Brush::Soften), Uniform(200, 100, 0, PixelFormat::Gray8));
  EXPECT_TRUE(noneMade());

  // The prepared image is 80 x 40 now; the working image is still the 100 x 50 result, which
  // the lighten, darken and sharpen masks follow.
  for (const BrushDescription& d : kBrushes) {
    const Bitmap expected = d.followsWorkingImage ? Uniform(100, 50, 0, PixelFormat::Gray8)
                                                  : Uniform(80, 40, 0, PixelFormat::Gray8);
    EXPECT_EQ(eager.Brushes().GetBitmap(d.brush), expected) << d.name;
  }
  EXPECT_EQ(eager.Brushes().CreateFullBitmap(Brush::Soften), Uniform(200, 100, 0, PixelFormat::Gray8));

  // Painting one brush makes that mask only; both engines render the same bytes.
  for (TLomoProcessor* engine : {&lazy, &eager}) engine->PrepairImage(file);
  Bitmap painted = lazy.Brushes().GetBitmap(Brush::Saturation);
  ASSERT_EQ(painted, Uniform(80, 40, 0, PixelFormat::Gray8));
  for (int y = 5; y < 30; ++y)
    for (int x = 10; x < 50; ++x) painted.Row(y)[x] = static_cast<std::uint8_t>(4 * x + y);
  for (TLomoProcessor* engine : {&lazy, &eager}) {
    engine->Brushes().Assign(Brush::Saturation, painted);
    engine->ApplyEffects(record);
  }
  EXPECT_EQ(lazy.BitmapWithEffects(), eager.BitmapWithEffects());
  EXPECT_NE(lazy.BitmapWithEffects(), lazy.BitmapBeforeEffects());
  EXPECT_FALSE(lazy.Brushes().At(Brush::Saturation).mask.Empty());
  EXPECT_TRUE(lazy.Brushes().At(Brush::Lighten).mask.Empty());
}

TEST_F(EngineTest, ResultViewsHistogramAndTonesMedian) {
  TLomoProcessor engine;
  Bitmap picture = Uniform(10, 10, 100);
  std::uint8_t* white = picture.Row(0);
  white[0] = white[1] = white[2] = 255;
  std::uint8_t* red = picture.Row(0) + 3;
  red[0] = red[1] = 0, red[2] = 200;
  engine.PrepairImage(picture);

  const Histogram h = engine.Views().GetHistogram();
  std::uint64_t total = 0;
  for (std::uint32_t c : h.gray) total += c;
  EXPECT_EQ(total, 100u);
  EXPECT_EQ(h.gray[100], 98u);
  EXPECT_EQ(engine.GetTonesMedian(), 100);
  engine.ForceTonesMedian(300);
  EXPECT_EQ(engine.GetTonesMedian(), 44);
  engine.ForceTonesMedian(-1);
  EXPECT_EQ(engine.GetTonesMedian(), 100);

  const Bitmap& marked = engine.Views().BitmapWithWhiteMarked();
  EXPECT_EQ(marked.Row(0)[2], 255);
  EXPECT_EQ(marked.Row(0)[1], 0);
  EXPECT_EQ(engine.BitmapWithEffects().Row(0)[1], 255);  // the result is not painted

  const Bitmap& grey = engine.Views().BitmapInBlackAndWhite();
  const std::uint8_t* p = grey.Row(0) + 3;
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_EQ(p[0], GreyOf(200, 0, 0));
}

// While an engine lives, a large buffer given back is handed to the next one of its size
// (no fresh pages for the system to clear); when the last engine ends, all go back.
TEST(EngineBuffers, LargeBuffersAreReusedWhileAnEngineLives) {
  ASSERT_FALSE(PooledPixelBuffers::Open());
  {
    TLomoProcessor engine;
    const std::uint8_t* first = nullptr;
    { first = Bitmap::Uninitialized(1620, 1080).Data(); }
    const Bitmap next = Bitmap::Uninitialized(1620, 1080);
    EXPECT_EQ(next.Data(), first);
  }
  EXPECT_FALSE(PooledPixelBuffers::Open());
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 0u);
}

}  // namespace
}  // namespace quintaro
