// Engines on different threads share nothing: two engines rendering at once give the bytes
// of the same renders one after the other. Each engine also runs its own band workers, so
// under ThreadSanitizer this shows any state the effects share behind the engines' backs.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/lomo_processor.h"
#include "engine_test_access.h"
#include "platform/image_file.h"
#include "test_folders.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// A sequence of records through every stage group and the layer, each a change of the last.
std::vector<TLomoProcessorParamsV2> Edits(int variant) {
  std::vector<TLomoProcessorParamsV2> edits;
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Contrast = 30 + variant * 10;
  edits.push_back(r);
  r.Glow = 40, r.ApplySharpen = 1, r.Sharpness = 20 + variant;
  edits.push_back(r);
  r.Temperature = variant ? -60 : 70, r.ApplyCrossProcess = 1, r.CrossProcessStrength = 90;
  edits.push_back(r);
  r.ApplyVignette = 1, r.VignetteStregth = -120, r.ApplyScratchesDustDirt = 1;
  r.ScratchesDustDirtIndex = 3 + variant, r.ApplyNoise = 1, r.Noise = 60;
  edits.push_back(r);
  r.ApplyLayer = 1, r.LayerParams.LayerTransparency = 140, r.LayerParams.LayerBlur = 6;
  r.LayerParams.LayerBlendMode = 3, r.ApplyFrame = 1, r.FrameWidth = 8;
  edits.push_back(r);
  r.LuminanceNoiseReduction = 80, r.ApplyLuminanceNoiseReduction = 1, r.Lights = 25;
  edits.push_back(r);
  return edits;
}

// Every picture one engine shows along its edits, preview and full size.
std::vector<Bitmap> Render(const fs::path& picture, int variant) {
  TLomoProcessor engine;
  LomoProcessorTestAccess::SetEffectsFolder(engine, fs::path(QUINTARO_BIN_DIR) / "effects");
  std::vector<Bitmap> shown;
  for (const int height : {60, 150}) {
    engine.SetResultImageHeight(height);
    for (TLomoProcessorParamsV2 r : Edits(variant)) {
      engine.PrepairImage(picture);
      engine.ApplyEffects(r);
      shown.push_back(engine.BitmapWithEffects());
    }
  }
  return shown;
}

TEST(EnginesSideBySide, TwoEnginesAtOnceRenderAsOneAfterTheOther) {
  testing_support::TempFolder folder;
  const fs::path first = folder / "first.png", second = folder / "second.jpg";
  SaveImageFile(test::CoordinatePicture(225, 150), first);
  SaveImageFile(test::RandomPicture(200, 150, PixelFormat::Bgr24, 3, 32), second);

  const std::vector<Bitmap> alone[] = {Render(first, 0), Render(second, 1)};
  std::vector<Bitmap> together[2];
  auto render = [&](int i, const fs::path& picture) {
    try {
      together[i] = Render(picture, i);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "engine " << i << ": " << e.what();
    }
  };
  std::thread a(render, 0, first);
  std::thread b(render, 1, second);
  a.join();
  b.join();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(together[i].size(), alone[i].size());
    for (std::size_t k = 0; k < alone[i].size(); ++k)
      EXPECT_TRUE(together[i][k] == alone[i][k]) << "engine " << i << ", picture " << k;
  }
}

}  // namespace
}  // namespace quintaro
