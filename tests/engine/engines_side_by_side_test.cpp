// Engines on different threads share nothing: two engines rendering at once give the bytes
// of the same renders one after the other. Each engine also runs its own band workers, so
// under ThreadSanitizer this shows any state the effects share behind the engines' backs.
// The overlays come from a small effects folder of the test's own: the program's pictures
// are 3000 x 2000, and scaling them for every new engine is most of the work under
// ThreadSanitizer while it shows nothing more about sharing.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/lomo_processor.h"
#include "engine_test_access.h"
#include "film/film_test_support.h"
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

// The overlays the edits ask for, each larger than the renders so it is scaled down.
void FillEffectsFolder(film_test::EffectsFolder& effects) {
  std::uint32_t seed = 11;
  for (const char* name : {"scratchdustdirt3.jpg", "scratchdustdirt4.jpg", "grain.jpg", "film.jpg", "quatro.jpg"})
    effects.Put(name, test::RandomPicture(300, 200, PixelFormat::Bgr24, seed++));
}

// Every picture one engine shows along its edits, preview and full size.
std::vector<Bitmap> Render(const fs::path& picture, const fs::path& effects, int variant) {
  TLomoProcessor engine;
  LomoProcessorTestAccess::SetEffectsFolder(engine, effects);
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
  film_test::EffectsFolder effects;
  FillEffectsFolder(effects);

  const std::vector<Bitmap> alone[] = {Render(first, effects.path(), 0), Render(second, effects.path(), 1)};
  std::vector<Bitmap> together[2];
  auto render = [&](int i, const fs::path& picture) {
    try {
      together[i] = Render(picture, effects.path(), i);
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
