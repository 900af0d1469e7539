#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/baseline_record.h"
#include "engine/lomo_processor.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "test_pictures.h"

namespace quintaro {

// Reaches the engine's saving mode (set by the renderer) and its helper flags.
struct LomoProcessorTestAccess {
  static void SetSavingMode(TLomoProcessor& e, bool on) { e.SavingMode = on; }
  static void SetChromaNoiseHelperReady(TLomoProcessor& e) {
    e.helperReady_[TLomoProcessor::hChromaNoise] = true;
  }
};

namespace {

namespace fs = std::filesystem;

// A record as the editor's panels build it: everything off, straight curves.
TLomoProcessorParamsV2 EditorRecord() {
  TLomoProcessorParamsV2 r{};
  for (T8PointsArray* c : {&r.TonalCurvePoints, &r.RedCurvePoints, &r.GreenCurvePoints,
                           &r.BlueCurvePoints, &r.SaturationCurvePoints, &r.HueShiftCurvePoints,
                           &r.SaturationForHuePoints, &r.BrightnessForHuePoints})
    *c = IdentityCurve();
  return r;
}

// "staged 345", "fast tones+ sharp=" (+ cache built, = reused) or "nothing".
std::string Describe(const StageTrace& t) {
  if (t.stagedPath) {
    std::string s = "staged ";
    for (int i = 0; i < kPipelineStageCount; ++i)
      if (t.stages[i]) s += static_cast<char>('1' + i);
    return t.StagesRun() == 0 ? s + "-" : s;
  }
  if (t.FastPathsRun() == 0) return t.restoredFromLastStage ? "nothing" : "restored?";
  std::string s = "fast";
  const char* names[] = {" tones", " sharp", " brushes"};
  for (int i = 0; i < kFastPathCount; ++i)
    if (t.fastPaths[i] != FastPathCache::NotRun)
      s += std::string(names[i]) + (t.fastPaths[i] == FastPathCache::Built ? "+" : "=");
  return s;
}

Bitmap PaintedMask(int w, int h) {
  Bitmap m(w, h, PixelFormat::Gray8);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) m.Row(y)[x] = 255;
  return m;
}

using Step = std::function<void(TLomoProcessor&, TLomoProcessorParamsV2&)>;

struct PathCase {
  const char* name;
  std::vector<Step> steps;  // each step changes the engine or the record, then applies
  const char* lastPath;     // the path of the last application
};

Step Record(std::function<void(TLomoProcessorParamsV2&)> f) {
  return [f](TLomoProcessor&, TLomoProcessorParamsV2& r) { f(r); };
}
Step Engine(std::function<void(TLomoProcessor&)> f) {
  return [f](TLomoProcessor& e, TLomoProcessorParamsV2&) { f(e); };
}
const Step kSame = Record([](TLomoProcessorParamsV2&) {});

std::vector<PathCase> PathCases() {
  const int w = 64, h = 48;
  return {
      {"same record twice runs no stage", {kSame}, "nothing"},
      {"glow builds the sharp-and-clean cache", {Record([](auto& r) { r.Glow = 40; })},
       "fast sharp+"},
      {"the next glow change reuses it",
       {Record([](auto& r) { r.Glow = 40; }), Record([](auto& r) { r.Glow = 60; })},
       "fast sharp="},
      {"glow then temperature reruns all five stages",
       {Record([](auto& r) { r.Glow = 40; }), Record([](auto& r) { r.Temperature = 20; })},
       "staged 12345"},
      {"lights with sharpness runs two fast paths",
       {Record([](auto& r) { r.Lights = 20, r.Sharpness = 10; })}, "fast tones+ sharp+"},
      {"lights alone reuses the tones cache",
       {Record([](auto& r) { r.Lights = 20; }), Record([](auto& r) { r.Lights = 30; })},
       "fast tones="},
      {"a curve is a tone", {Record([](auto& r) { r.TonalCurvePoints[1] = {199, 150}; })},
       "fast tones+"},
      {"blur is read by nothing and still reruns its group",
       {Record([](auto& r) { r.Blur = 3; })}, "fast sharp+"},
      {"right crop likewise", {Record([](auto& r) { r.RightCrop = 3; })}, "fast sharp+"},
      {"saving mode runs all five stages",
       {Engine([](TLomoProcessor& e) { LomoProcessorTestAccess::SetSavingMode(e, true); })},
       "staged 12345"},
      {"a colour change reruns from the colours stage",
       {Record([](auto& r) { r.Temperature = -30; })}, "staged 345"},
      {"a basic colour change reruns from the basics",
       {Record([](auto& r) { r.Saturation = 20; })}, "staged 45"},
      {"a general effect reruns the last stage",
       {Record([](auto& r) { r.VignetteStregth = -80; })}, "staged 5"},
      {"light balance reruns from the brushes", {Record([](auto& r) { r.LeftCrop = 90; })},
       "staged 2345"},
      // Switches take part in their group's test.
      {"the vignette switch alone", {Record([](auto& r) { r.ApplyVignette = 1; })},
       "staged 5"},
      {"the cross-processing switch alone", {Record([](auto& r) { r.ApplyCrossProcess = 1; })},
       "staged 345"},
      {"the sharpen switch alone", {Record([](auto& r) { r.ApplySharpen = 1; })},
       "fast sharp+"},
      {"the light balance switch alone", {Record([](auto& r) { r.ApplyLightBalance = 1; })},
       "staged 2345"},
      {"a switch that no effect reads renders nothing",
       {Record([](auto& r) { r.ApplyContrast = 1; })}, "nothing"},
      // Brushes.
      {"a new lighten mask takes the brushes fast path",
       {Engine([=](TLomoProcessor& e) { e.AssignLightenBrush(PaintedMask(w, h)); })},
       "fast brushes+"},
      {"its strength reuses the cache",
       {Engine([=](TLomoProcessor& e) { e.AssignLightenBrush(PaintedMask(w, h)); }),
        Record([](auto& r) { r.LightenBrush = 100; })},
       "fast brushes="},
      {"a strength without a mask changes nothing",
       {Record([](auto& r) { r.LightenBrush = 100, r.SoftenBrush = 50; })}, "nothing"},
      {"a cleared lighten mask takes its effect away",
       {Engine([=](TLomoProcessor& e) { e.AssignLightenBrush(PaintedMask(w, h)); }),
        Engine([=](TLomoProcessor& e) { e.AssignLightenBrush(Bitmap(w, h, PixelFormat::Gray8)); })},
       "fast brushes="},
      {"the soften strength reruns from the brushes",
       {Engine([=](TLomoProcessor& e) { e.AssignSoftenBrush(PaintedMask(w, h)); }),
        Record([](auto& r) { r.SoftenBrush = 100; })},
       "staged 2345"},
      {"turning the red-eye brush off",
       {Engine([=](TLomoProcessor& e) { e.AssignRedEyesRemovalBrush(PaintedMask(w, h)); }),
        Engine([](TLomoProcessor& e) { e.TurnRedEyesRemovalBrushOff(); })},
       "staged 2345"},
      {"a new red-eye mask", {Engine([=](TLomoProcessor& e) {
         e.AssignRedEyesRemovalBrush(PaintedMask(w, h));
       })},
       "staged 2345"},
      // Chroma cleaning helpers.
      {"chroma noise reduction switched off does not run for ever",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50; }), kSame}, "nothing"},
      {"chroma noise reduction on a grey picture does not run for ever",
       {Record([](auto& r) {
          r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1, r.Saturation = -100;
        }),
        kSame},
       "nothing"},
      {"chroma noise reduction reruns until its helper is built",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        kSame},
       "fast sharp="},
      {"and stops once it is",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        Engine([](TLomoProcessor& e) { LomoProcessorTestAccess::SetChromaNoiseHelperReady(e); })},
       "nothing"},
      {"turning colour off reruns the chroma cleaning",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        Record([](auto& r) { r.Temperature = 10; }),
        [](TLomoProcessor& e, TLomoProcessorParamsV2& r) {
          LomoProcessorTestAccess::SetChromaNoiseHelperReady(e);
          r.DesaturationType = dtAverage;
        }},
       "staged 12345"},
      // Rebuilds of the prepared image.
      {"a new picture with the same record runs every stage",
       {Engine([=](TLomoProcessor& e) { e.PrepairImage(test::RandomPicture(w, h, PixelFormat::Bgr24, 9)); })},
       "staged 12345"},
      {"a new result height with the same record runs every stage",
       {Engine([](TLomoProcessor& e) { e.SetResultImageHeight(31); })}, "staged 12345"},
  };
}

class PipelinePath : public testing::TestWithParam<PathCase> {};

TEST_P(PipelinePath, LastApplicationTakesThePath) {
  const PathCase& c = GetParam();
  TLomoProcessor engine;
  const Bitmap picture = test::RandomPicture(64, 48, PixelFormat::Bgr24, 1);
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 record = EditorRecord();
  record = engine.ApplyEffects(record);
  EXPECT_EQ(Describe(engine.LastStageTrace()), "staged 12345") << "first application";
  for (const Step& step : c.steps) {
    engine.PrepairImage(picture);
    step(engine, record);
    record = engine.ApplyEffects(record);
  }
  EXPECT_EQ(Describe(engine.LastStageTrace()), c.lastPath);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, PipelinePath, testing::ValuesIn(PathCases()),
                         [](const testing::TestParamInfo<PathCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
}  // namespace quintaro
