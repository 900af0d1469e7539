/*
 * Runs the engine through sequences of changed records, brush masks and preparations, and checks
 * which stages the last application ran and which pixels came out. One table of cases feeds two
 * parameterized tests: the first compares the trace with the table, the second runs the same steps
 * through two engines that differ only in when the working image is read. The order within a round
 * matters: prepare, change, apply, and the record that ApplyEffects returns goes into the next
 * round. The tests after the table compare with fixed pixel values, an earlier result or a fresh
 * engine given the same input.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>
#include "engine/baseline_record.h"
#include "engine/lomo_processor.h"
#include "engine_test_access.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "test_pictures.h"

namespace quintaro {

namespace {

namespace fs = std::filesystem;

std::string Describe(const StageTrace& t) { return DescribeStageTrace(t); }

// Paints the upper left quarter at full strength, for 64 x 48 columns 0 to 31 of rows 0 to 23. The
// rest stays as a new Bitmap has it, which the cases below also use as a cleared mask.
Bitmap PaintedMask(int w, int h) {
  Bitmap m(w, h, PixelFormat::Gray8);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) m.Row(y)[x] = 255;
  return m;
}

using Step = std::function<void(TLomoProcessor&, TLomoProcessorParamsV2&)>;

// One row of the table. The steps follow a first application of the neutral record, and only the
// trace after the last step is compared, so earlier steps just set the scene. The name also
// becomes the test's name, so two rows must still differ once their punctuation is replaced.
struct PathCase {
  const char* name;
  std::vector<Step> steps;  // each step changes the engine or the record, then applies
  const char* lastPath;     // the path of the last application
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Wraps a change to the record alone. The function is captured by value because the step runs long
// after this call has returned.
Step Record(std::function<void(TLomoProcessorParamsV2&)> f) {
  return [f](TLomoProcessor&, TLomoProcessorParamsV2& r) { f(r); };
}
// The counterpart for changes to the engine alone; a step that needs both is written as a plain
// lambda with two parameters.
Step Engine(std::function<void(TLomoProcessor&)> f) {
  return [f](TLomoProcessor& e, TLomoProcessorParamsV2&) { f(e); };
}
// Applies the returned record once more unchanged, which shows whether something keeps asking for
// a rerun.
const Step kSame = Record([](TLomoProcessorParamsV2&) {});

// In the expected traces the digits are the stages that ran: a change to the brushes starts at 2,
// to the colours at 3, to the basics at 4, and a general effect runs 5 alone. A fast path ends in
// + when it builds its cached picture and in = when it takes the one already kept, so a row
// expecting = needs an earlier step that builds it.
std::vector<PathCase> PathCases() {
  // The size of the picture both tests prepare, so the masks match it pixel for pixel.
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
      // Sharpness applied after the tones is not sharpness before them: the stages run.
      {"lights with sharpness runs every stage",
       {Record([](auto& r) { r.Lights = 20, r.Sharpness = 10; })}, "staged 12345"},
      {"sharpness alone then lights runs the tones fast path",
       {Record([](auto& r) { r.Sharpness = 10; }), Record([](auto& r) { r.Lights = 20; })},
       "fast tones+"},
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
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Lighten, PaintedMask(w, h)); })},
       "fast brushes+"},
      {"its strength reuses the cache",
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Lighten, PaintedMask(w, h)); }),
        Record([](auto& r) { r.LightenBrush = 100; })},
       "fast brushes="},
      {"a strength without a mask changes nothing",
       {Record([](auto& r) { r.LightenBrush = 100, r.SoftenBrush = 50; })}, "nothing"},
      {"a cleared lighten mask takes its effect away",
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Lighten, PaintedMask(w, h)); }),
        Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Lighten, Bitmap(w, h, PixelFormat::Gray8)); })},
       "fast brushes="},
      {"masks read back with only a lighten one painted take the brushes fast path",
       {Engine([=](TLomoProcessor& e) {
         // These masks are assigned but blank, and must count as no mask: a painted soften or
         // red-eye mask would force "staged 2345", as the rows below show.
         for (Brush b : {Brush::Darken, Brush::Soften, Brush::Sharpen, Brush::Saturation,
                         Brush::RedEyesRemoval})
           e.Brushes().Assign(b, Bitmap(w, h, PixelFormat::Gray8));
         e.Brushes().Assign(Brush::Lighten, PaintedMask(w, h));
       })},
       "fast brushes+"},
      {"a cleared soften mask takes its effect away",
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Soften, PaintedMask(w, h)); }),
        Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Soften, Bitmap(w, h, PixelFormat::Gray8)); })},
       "staged 2345"},
      {"the soften strength reruns from the brushes",
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::Soften, PaintedMask(w, h)); }),
        Record([](auto& r) { r.SoftenBrush = 100; })},
       "staged 2345"},
      {"turning the red-eye brush off",
       {Engine([=](TLomoProcessor& e) { e.Brushes().Assign(Brush::RedEyesRemoval, PaintedMask(w, h)); }),
        Engine([](TLomoProcessor& e) { e.Brushes().TurnOff(Brush::RedEyesRemoval); })},
       "staged 2345"},
      {"a new red-eye mask", {Engine([=](TLomoProcessor& e) {
         // Unlike a lighten mask, this one has no fast path here: the stages run again from the
         // brushes on.
         e.Brushes().Assign(Brush::RedEyesRemoval, PaintedMask(w, h));
       })},
       "staged 2345"},
      // Chroma cleaning helpers.
      {"chroma noise reduction switched off does not run for ever",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50; }), kSame}, "nothing"},
      {"chroma noise reduction on a grey picture does not run for ever",
       {Record([](auto& r) {
          // The second step changes nothing, so a cleaning that kept asking for another run on a
          // picture without colour would show as a trace other than "nothing".
          r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1, r.Saturation = -100;
        }),
        kSame},
       "nothing"},
      {"chroma noise reduction reruns until its helper is built",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        Engine([](TLomoProcessor& e) { LomoProcessorTestAccess::ClearChromaNoiseHelper(e); })},
       "fast sharp="},
      {"its first run builds the helper",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        kSame},
       "nothing"},
      {"and stops once it is",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        Engine([](TLomoProcessor& e) { LomoProcessorTestAccess::SetChromaNoiseHelperReady(e); })},
       "nothing"},
      {"turning colour off reruns the chroma cleaning",
       {Record([](auto& r) { r.ChromaNoiseReduction = 50, r.ApplyChromaNoiseReduction = 1; }),
        Record([](auto& r) { r.Temperature = 10; }),
        [](TLomoProcessor& e, TLomoProcessorParamsV2& r) {
          // Marks the helper as built, so the rerun can only come from turning the colour off; a
          // missing helper alone gives "fast sharp=", as in the row that clears it.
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

// Holds no state: each test makes its own engines, so nothing kept by one case can speed up or
// spoil another.
class PipelinePath : public testing::TestWithParam<PathCase> {};

// Plays the steps on one engine that has already rendered the neutral record, then compares the
// last trace with the table.
TEST_P(PipelinePath, LastApplicationTakesThePath) {
  const PathCase& c = GetParam();
  TLomoProcessor engine;
  const Bitmap picture = test::RandomPicture(64, 48, PixelFormat::Bgr24, 1);
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 record = NeutralParams();
  record = engine.ApplyEffects(record);
  // A new engine has no stage pictures to start from. If this failed, the later traces would be
  // measured from a wrong starting point.
  EXPECT_EQ(Describe(engine.LastStageTrace()), "staged 12345") << "first application";
  for (const Step& step : c.steps) {
    // The preparation comes before the step, so that a step may replace it: the row with a new
    // picture calls PrepairImage itself, and preparing afterwards would put the old picture back.
    engine.PrepairImage(picture);
    step(engine, record);
    record = engine.ApplyEffects(record);
  }
  EXPECT_EQ(Describe(engine.LastStageTrace()), c.lastPath);
}

// After a preparation the working image is the prepared image, made where it is first read.
// Whichever path an application takes, its picture is the same whether the working image
// was read right after the preparation (made then) or not (overwritten by the application).
TEST_P(PipelinePath, TheResultDoesNotDependOnReadingTheWorkingImageAfterAPreparation) {
  const PathCase& c = GetParam();
  const Bitmap picture = test::RandomPicture(64, 48, PixelFormat::Bgr24, 1);
  TLomoProcessor untouched, read;
  TLomoProcessorParamsV2 records[2];
  for (TLomoProcessor* engine : {&untouched, &read}) {
    // The comparison gives 0 for the untouched engine and 1 for the other, so each carries its own
    // record from step to step.
    TLomoProcessorParamsV2& record = records[engine == &read];
    engine->PrepairImage(picture);
    record = NeutralParams();
    record.Saturation = 40;  // an earlier result unlike the prepared image
    record = engine->ApplyEffects(record);
    // Without a visible difference here, a stale earlier result left in the working image would
    // look just like the prepared one, and the comparison at the end would prove nothing.
    ASSERT_NE(engine->BitmapWithEffects(), picture);
    for (const Step& step : c.steps) {
      engine->PrepairImage(picture);
      if (engine == &read) {
        // Reading the picture is what makes the working image; it must show the prepared image and
        // not the result of the previous application.
        ASSERT_EQ(engine->BitmapWithEffects(), engine->BitmapBeforeEffects());
      }
      step(*engine, record);
      record = engine->ApplyEffects(record);
      // This must hold for the rows that end in "nothing" too: even when no stage runs, the
      // application has to leave its result in the working image.
      ASSERT_FALSE(LomoProcessorTestAccess::WorkingImageOwed(*engine)) << "the application wrote no working image";
    }
  }
  // The two engines are compared with each other and not with the table, whose paths are listed
  // for a start from the neutral record, without the saturation set above.
  EXPECT_EQ(Describe(untouched.LastStageTrace()), Describe(read.LastStageTrace()));
  EXPECT_EQ(untouched.BitmapWithEffects(), read.BitmapWithEffects());
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, PipelinePath, testing::ValuesIn(PathCases()),
                         [](const testing::TestParamInfo<PathCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "glow then temperature" becomes "glow_then_temperature". The
                           // cast is needed because isalnum is undefined for negative char values.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// --- pictures --------------------------------------------------------------------------------

Bitmap Levels(std::initializer_list<int> levels) {
  // One row with one pixel for each level, in the default format of three bytes a pixel.
  Bitmap b(static_cast<int>(levels.size()), 1);
  int x = 0;
  for (int v : levels) {
    // The index moves on after its use: the third level goes to bytes 6, 7 and 8, equal in all
    // channels and therefore grey.
    std::uint8_t* p = b.Row(0) + 3 * x++;
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v);
  }
  return b;
}

// Level 100 stays where it is at both strengths. Above it the first two channels rise and the
// third falls, below it the other way round, held within 0 and 255. The lower strength moves them
// less: the first channel of level 200 reaches 255 at strength 255 but 230 at 128.
TEST(CrossProcessing, ChangesEachChannelAroundLevel100) {
  struct Case {
    int strength;
    std::vector<Rgb> expected;  // for the grey levels 200, 50, 0, 100, 255
  };
  for (const Case& c : {Case{255, {{255, 230, 171}, {20, 35, 64}, {0, 0, 29}, {100, 100, 100},
                                   {255, 255, 211}}},
                        Case{128, {{230, 216, 183}, {35, 42, 58}, {0, 0, 17}, {100, 100, 100},
                                   {255, 255, 229}}}}) {
    TLomoProcessor engine;
    engine.PrepairImage(Levels({200, 50, 0, 100, 255}));
    TLomoProcessorParamsV2 r = NeutralParams();
    r.ApplyCrossProcess = 1;
    r.CrossProcessStrength = c.strength;
    const TLomoProcessorParamsV2 back = engine.ApplyEffects(r);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(test::PixelAt(engine.BitmapWithEffects(), x, 0), c.expected[x])
          << "strength " << c.strength << " pixel " << x;
    // The returned record is what callers pass on to the next application, so the switch must
    // survive in it.
    EXPECT_EQ(back.ApplyCrossProcess, 1);
  }
}

// A full strength with the switch left off must give back the source exactly, not merely something
// close to it.
TEST(CrossProcessing, NeedsItsSwitch) {
  TLomoProcessor engine;
  const Bitmap picture = Levels({200, 50, 0});
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 r = NeutralParams();
  r.CrossProcessStrength = 255;
  engine.ApplyEffects(r);
  EXPECT_EQ(engine.BitmapWithEffects(), picture);
}

// Gives each test a folder of its own, named after the process and the test, so tests running at
// the same time do not touch each other's files.
class PipelineFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("pipeline_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process number may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PipelineFiles, AResizeWithAnUnchangedRecordKeepsTheEffects) {
  const fs::path file = dir_ / "picture.png";
  SaveImageFile(test::RandomPicture(90, 60, PixelFormat::Bgr24, 3), file);
  // Equal to the baseline in every field the staged path tests, and in the tones: the record
  // a rebuild leaves as the comparison base.
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Lights = 30;
  ResetToBaseline(r);

  TLomoProcessor engine;
  // The height is set before the preparation, which makes the prepared image at that size.
  engine.SetResultImageHeight(40);
  engine.PrepairImage(file);
  r = engine.ApplyEffects(r);
  // If the record changed no pixel, losing its effects in the resize could not be noticed.
  ASSERT_NE(engine.BitmapWithEffects(), engine.BitmapBeforeEffects());

  engine.SetResultImageHeight(30);
  engine.PrepairImage(file);
  engine.ApplyEffects(r);
  // The record is the one just applied and equals the comparison base, so a test of the fields
  // alone would find nothing to do and leave the new size without effects.
  EXPECT_EQ(Describe(engine.LastStageTrace()), "staged 12345");

  TLomoProcessor fresh;
  fresh.SetResultImageHeight(30);
  fresh.PrepairImage(file);
  fresh.ApplyEffects(r);
  EXPECT_NE(fresh.BitmapWithEffects(), fresh.BitmapBeforeEffects());
  EXPECT_EQ(engine.BitmapWithEffects(), fresh.BitmapWithEffects());
}

// Three renders in a row: 40 high with caching, 30 high without, then 30 high with caching again.
// The last must not start from pictures kept by the first.
TEST_F(PipelineFiles, CachesLeftBehindByARenderWithoutCachingAreNotTaken) {
  const fs::path file = dir_ / "picture.png";
  SaveImageFile(test::RandomPicture(90, 60, PixelFormat::Bgr24, 4), file);
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Contrast = 50;
  TLomoProcessor engine;
  engine.SetResultImageHeight(40);
  engine.PrepairImage(file);
  r = engine.ApplyEffects(r);
  // A render at another height without caching, as saving to a file does it.
  LomoProcessorTestAccess::SetCacheBitmaps(engine, false);
  engine.SetResultImageHeight(30);
  engine.PrepairImage(file);
  r = engine.ApplyEffects(r);
  // From here the record and the height are those of the previous render, so only knowing that the
  // kept pictures are out of date can make the stages run.
  LomoProcessorTestAccess::SetCacheBitmaps(engine, true);
  engine.PrepairImage(file);
  engine.ApplyEffects(r);
  EXPECT_EQ(Describe(engine.LastStageTrace()), "staged 12345");

  TLomoProcessor fresh;
  fresh.SetResultImageHeight(30);
  fresh.PrepairImage(file);
  fresh.ApplyEffects(r);
  EXPECT_EQ(engine.BitmapWithEffects(), fresh.BitmapWithEffects());
}

// No preparation has run, so the stages have no image to start from; the call must throw, not
// return a record as if it had rendered.
TEST(PipelineState, ApplyingWithoutAPictureIsRefused) {
  TLomoProcessor engine;
  EXPECT_THROW(engine.ApplyEffects(NeutralParams()), ImageError);
}

TEST(PipelineState, WithoutANewPreparationTheStagesStillStartFromThePreparedImage) {
  // A caller that skips PrepairImage leaves the last result in the working image; the tones
  // must not be applied twice.
  const Bitmap picture = test::RandomPicture(40, 24, PixelFormat::Bgr24, 4);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Contrast = 80;
  r = engine.ApplyEffects(r);
  // Held as a separate Bitmap, because the next application writes the engine's own picture again.
  const Bitmap once = engine.BitmapWithEffects();
  // Needed for the test to mean anything: an unchanged record would otherwise run no stage, and
  // the picture would stay equal by itself.
  LomoProcessorTestAccess::SetSavingMode(engine, true);  // every stage again
  engine.ApplyEffects(r);
  EXPECT_EQ(engine.BitmapWithEffects(), once);
}

}  // namespace
}  // namespace quintaro
