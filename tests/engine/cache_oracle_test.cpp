// The cache oracle: seeded random sequences of edits (record fields of every stage group and
// fast path, brush masks painted, read back or hidden, result sizes, the layer, the frame)
// go through one living engine, and after every step its picture must be the one a fresh
// engine renders from the same record, masks and size. The stage caches, fast paths and
// helper images may make the living engine faster, never different.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lomo_processor.h"
#include "engine/params_fields.h"
#include "engine_test_access.h"
#include "platform/image_file.h"
#include "platform/resample.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 120, kHeight = 80;

// A smooth picture with edges and texture, so every effect has something to change.
Bitmap SourcePicture() {
  Bitmap b(kWidth, kHeight);
  std::mt19937 rng(7);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      const bool square = x > 30 && x < 70 && y > 20 && y < 55;
      p[0] = static_cast<std::uint8_t>(square ? 40 : 2 * x);
      p[1] = static_cast<std::uint8_t>(square ? 220 : 3 * y);
      p[2] = static_cast<std::uint8_t>((x * y) % 256 / 2 + rng() % 40);
    }
  return b;
}

// Saves the source picture at `picture`, makes its masks' folder and gives a painted mask
// (a ramp over part of the picture) for the cases to save under a brush.
Bitmap SaveSourceAndMaskFolder(const fs::path& picture) {
  SaveImageFile(SourcePicture(), picture);
  fs::create_directories(BrushMaskFileName(picture, Brush::Lighten).parent_path());
  Bitmap mask(kWidth, kHeight, PixelFormat::Gray8);
  for (int y = 10; y < 60; ++y)
    for (int x = 20; x < 90; ++x) mask.Row(y)[x] = static_cast<std::uint8_t>(3 * x);
  return mask;
}

using Masks = std::array<Bitmap, kBrushCount>;
using Helpers = LomoProcessorTestAccess::CleaningHelpers;

// The engine's state that a caller sets: what a fresh engine needs to stand where the living
// one stood.
struct Scene {
  TLomoProcessorParamsV2 input = NeutralParams();  // the record given to the last application
  int height = kHeight;
  std::array<bool, kBrushCount> hidden{};
  Masks masks;  // at full size, as in their files
};

// One step as the living engine took it, to be taken again by a fresh engine.
struct StepTaken {
  std::string what;
  Scene before, after;
  Helpers helpersBefore;
  std::function<void(TLomoProcessor&)> beforePreparation;  // resize, hide or show, reread
  bool masksRead = false;  // the preparation read every mask file again
  std::optional<std::pair<Brush, Bitmap>> painted;
  bool ranSomething = false, staged = false;
};

class Oracle {
 public:
  Oracle(const fs::path& picture, int baseHeight, std::uint32_t seed, bool part = false)
      : picture_(picture), baseHeight_(baseHeight), rng_(seed), part_(part) {
    for (Bitmap& mask : scene_.masks) mask = Bitmap(kWidth, kHeight, PixelFormat::Gray8);
    scene_.height = baseHeight;
    Setup(living_);
    living_.SetResultImageHeight(scene_.height);
  }

  // One random edit, then the living engine renders it as the editor does: a new size first,
  // then the preparation, a painted mask, the application.
  const StepTaken& Step() {
    StepTaken step;
    step.before = scene_;
    step.helpersBefore = LomoProcessorTestAccess::GetCleaningHelpers(living_);
    std::ostringstream did;
    TLomoProcessorParamsV2 record = returned_;
    const int kind = Pick(0, 99);
    if (kind < 60) {
      EditFields(record, did);
    } else if (kind < 75) {
      NewMask(step, did);
    } else if (kind < 82) {
      const Brush brush = static_cast<Brush>(Pick(0, kBrushCount - 1));
      const int b = static_cast<int>(brush);
      const bool hide = scene_.hidden[b] = !scene_.hidden[b];
      step.beforePreparation = [=](TLomoProcessor& e) { hide ? e.Brushes().TurnOff(brush) : e.Brushes().TurnOn(brush); };
      did << (hide ? "hide brush " : "show brush ") << b;
    } else if (kind < 90) {
      const int heights[] = {baseHeight_, baseHeight_, baseHeight_ * 3 / 4, kHeight, 23};
      const int height = scene_.height = heights[Pick(0, 4)];
      step.beforePreparation = [=](TLomoProcessor& e) { e.SetResultImageHeight(height); };
      did << "height " << height;
    } else {
      did << "same record";
    }
    // A quatro shift of 0 asks the engine's generator for one, which a fresh engine draws
    // from another point of its sequence: the oracle always names the shift.
    if (IsTrue(record.ApplyQuatro) && record.QuatroOneShift == 0) record.QuatroOneShift = 0.2;
    scene_.input = record;
    step.after = scene_;
    Take(living_, step, &step.masksRead);
    returned_ = living_.ApplyEffects(record);
    const StageTrace& trace = living_.LastStageTrace();
    step.staged = trace.stagedPath;
    step.ranSomething = trace.stagedPath ? trace.StagesRun() > 0 : trace.FastPathsRun() > 0;
    step.what = did.str() + "  -> " + DescribeStageTrace(trace);
    steps_.push_back(std::move(step));
    return steps_.back();
  }

  // The living engine's picture must be a fresh engine's that took the same steps since the
  // last step that ran a stage or a fast path, from where the living engine stood before it:
  // every cache, fast-path image and helper reused since then must hold what it would hold
  // if made now. Whatever path ran, the picture is also a fresh engine's in one application.
  ::testing::AssertionResult SameAsFresh() {
    std::size_t first = steps_.size() - 1;
    while (first > 0 && !steps_[first].ranSomething) --first;
    TLomoProcessor fresh;
    Setup(fresh);
    const StepTaken& start = steps_[first];
    StandAt(fresh, start.before);
    if (first > 0) {
      fresh.ApplyEffects(start.before.input);
      // A helper the living engine had to make again is made again by the fresh one too.
      Helpers helpers = LomoProcessorTestAccess::GetCleaningHelpers(fresh);
      helpers.chromaNoise &= start.helpersBefore.chromaNoise;
      helpers.chromaticAberration &= start.helpersBefore.chromaticAberration;
      LomoProcessorTestAccess::SetCleaningHelpers(fresh, helpers);
    }
    for (std::size_t i = first; i < steps_.size(); ++i) {
      Take(fresh, steps_[i]);
      fresh.ApplyEffects(steps_[i].after.input);
    }
    auto same = Compare(living_.BitmapWithEffects(), fresh.BitmapWithEffects(), "taking the same steps");
    if (!same) return same;
    TLomoProcessor once;
    Setup(once);
    StandAt(once, scene_);
    once.ApplyEffects(scene_.input);
    return Compare(living_.BitmapWithEffects(), once.BitmapWithEffects(), "in one application");
  }

  const std::vector<StepTaken>& Steps() const { return steps_; }

 private:
  void Setup(TLomoProcessor& engine) const {
    LomoProcessorTestAccess::SetEffectsFolder(engine, fs::path(QUINTARO_BIN_DIR) / "effects");
    engine.SetPartImageVisible(part_);
  }

  // A fresh engine at the size, with the masks and hidden brushes of `scene`.
  void StandAt(TLomoProcessor& engine, const Scene& scene) const {
    engine.SetResultImageHeight(scene.height);
    engine.PrepairImage(picture_);
    for (int b = 0; b < kBrushCount; ++b) engine.Brushes().Assign(static_cast<Brush>(b), scene.masks[b]);
    for (int b = 0; b < kBrushCount; ++b)
      if (scene.hidden[b]) engine.Brushes().TurnOff(static_cast<Brush>(b));
  }

  // A step's calls up to the application. The mask files hold the newest masks, so where the
  // living engine read them (`masksRead` tells, and is set when the living engine takes the
  // step) a fresh engine taking an older step again is given that step's masks.
  void Take(TLomoProcessor& engine, const StepTaken& step, bool* masksRead = nullptr) const {
    if (step.beforePreparation) step.beforePreparation(engine);
    if (masksRead) *masksRead = engine.Brushes().BrushesChanged() || steps_.empty();
    engine.PrepairImage(picture_);
    if (!masksRead && step.masksRead)
      for (int b = 0; b < kBrushCount; ++b) engine.Brushes().Assign(static_cast<Brush>(b), step.after.masks[b]);
    if (step.painted) engine.Brushes().Assign(step.painted->first, step.painted->second);
  }

  static ::testing::AssertionResult Compare(const Bitmap& mine, const Bitmap& theirs, const char* how) {
    if (mine == theirs) return ::testing::AssertionSuccess();
    int differing = 0;
    if (mine.Width() == theirs.Width() && mine.Height() == theirs.Height())
      for (std::size_t i = 0; i < mine.SizeBytes(); ++i) differing += mine.Data()[i] != theirs.Data()[i];
    return ::testing::AssertionFailure()
           << mine.Width() << "x" << mine.Height() << " vs " << theirs.Width() << "x"
           << theirs.Height() << " of a fresh engine " << how << ", " << differing
           << " bytes differ";
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A value for one field: mostly inside its range, now and then at an end or neutral.
  void SetField(const RecordField& f, std::uint8_t* at, std::ostringstream& did) {
    switch (f.type) {
      case FieldType::Integer: {
        const int lo = f.checked ? f.min : 0, hi = f.checked ? f.max : 100;
        const int choice = Pick(0, 9);
        const std::int32_t v = choice == 0 ? lo : choice == 1 ? hi : choice == 2 ? std::clamp(0, lo, hi) : Pick(lo, hi);
        std::memcpy(at, &v, 4);
        did << " " << f.name << "=" << v;
        break;
      }
      case FieldType::Boolean:
        *at = *at ? 0 : 1;
        did << " " << f.name << "=" << int(*at);
        break;
      case FieldType::Enumeration:
      case FieldType::Set:
        *at = static_cast<std::uint8_t>(f.type == FieldType::Set ? Pick(0, 255) & f.max : Pick(0, f.max));
        did << " " << f.name << "=" << int(*at);
        break;
      case FieldType::Double: {
        const double v = Pick(1, 99) / 100.0;  // a quatro shift, never 0: 0 draws a random one
        std::memcpy(at, &v, 8);
        did << " " << f.name << "=" << v;
        break;
      }
      case FieldType::Curve: {
        // Two to five points across the grid, in order.
        const int points = Pick(2, 5);
        for (int i = 0; i < 8; ++i) {
          TPoint p{-1, -1};
          if (i < points) p = {i * kCurveGridMax / (points - 1), Pick(0, kCurveGridMax)};
          std::memcpy(at + i * sizeof(TPoint), &p, sizeof p);
        }
        did << " " << f.name << "(" << points << " points)";
        break;
      }
      case FieldType::Colors:
      case FieldType::Flash:
      case FieldType::Layer:
        for (const RecordField& member : f.members)
          if (Pick(0, 1) == 0) SetField(member, at + member.offset, did);
        break;
    }
  }

  // One to three fields of any stage group, or switches.
  void EditFields(TLomoProcessorParamsV2& record, std::ostringstream& did) {
    did << "edit";
    std::uint8_t* bytes = RecordBytes(record).data();
    for (int n = Pick(1, 3); n > 0; --n) {
      const RecordField* f;
      do {
        f = &kRecordFields[Pick(0, kRecordFieldCount - 1)];
      } while (f->groups == kGroupNone && !(f->type == FieldType::Boolean && f->checked));
      SetField(*f, bytes + f->offset, did);
    }
  }

  // A mask at full size: a painted rectangle, a soft one, or none. Its file is written
  // (where a fresh engine reads it), and the living engine either is painted with it after
  // its preparation or reads the files again.
  void NewMask(StepTaken& step, std::ostringstream& did) {
    const Brush brush = static_cast<Brush>(Pick(0, kBrushCount - 1));
    Bitmap mask(kWidth, kHeight, PixelFormat::Gray8);
    const int shape = Pick(0, 3);
    if (shape > 0) {
      const int x0 = Pick(0, kWidth - 2), y0 = Pick(0, kHeight - 2);
      const int x1 = Pick(x0 + 1, kWidth), y1 = Pick(y0 + 1, kHeight);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          mask.Row(y)[x] = static_cast<std::uint8_t>(shape == 3 ? 255 * (x - x0) / (x1 - x0) : 255);
    }
    SaveImageFile(mask, BrushMaskFileName(picture_, brush));
    scene_.masks[static_cast<int>(brush)] = mask;
    const bool paint = Pick(0, 1) == 0;
    did << (paint ? "paint" : "reread") << " brush " << static_cast<int>(brush) << " shape " << shape;
    if (paint) step.painted = std::pair{brush, std::move(mask)};
    else step.beforePreparation = [=](TLomoProcessor& e) { e.Brushes().ForceReload(brush); };
  }

  const fs::path picture_;
  const int baseHeight_;
  std::mt19937 rng_;
  Scene scene_;
  TLomoProcessorParamsV2 returned_ = NeutralParams();  // what the last application gave back
  std::vector<StepTaken> steps_;
  bool part_ = false;  // a part engine's (the 1:1 view's)
  TLomoProcessor living_;
};

struct OracleCase {
  const char* name;
  int baseHeight;
  std::uint32_t seed;
  bool part = false;
};
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed; }

// One short sequence per case, so the cases run side by side and each stays well inside
// its time-out on a loaded machine.
class CacheOracle : public testing::TestWithParam<OracleCase> {};

TEST_P(CacheOracle, TheLivingEngineShowsWhatAFreshOneRenders) {
  const std::uint32_t seed = GetParam().seed;
  testing_support::TempFolder folder;
  const fs::path picture = folder / "picture.png";
  SaveImageFile(SourcePicture(), picture);
  fs::create_directories(BrushMaskFileName(picture, Brush::Lighten).parent_path());
  Oracle oracle(picture, GetParam().baseHeight, seed, GetParam().part);
  for (int step = 0; step < 20; ++step) {
    oracle.Step();
    const auto same = oracle.SameAsFresh();
    if (!same) {
      std::string history;
      for (const StepTaken& s : oracle.Steps()) history += "\n  " + s.what;
      FAIL() << "seed " << seed << ", step " << step << ": " << same.message()
             << "\nsteps:" << history;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CacheOracle,
                         testing::Values(OracleCase{"Preview", 48, 1}, OracleCase{"Preview", 48, 2},
                                         OracleCase{"Preview", 48, 3}, OracleCase{"Preview", 48, 4},
                                         OracleCase{"Preview", 48, 5}, OracleCase{"Preview", 48, 6},
                                         OracleCase{"FullSize", kHeight, 1},
                                         OracleCase{"FullSize", kHeight, 2},
                                         OracleCase{"FullSize", kHeight, 3},
                                         OracleCase{"FullSize", kHeight, 4},
                                         OracleCase{"FullSize", kHeight, 5},
                                         OracleCase{"FullSize", kHeight, 6},
                                         OracleCase{"Part", kHeight, 1, true},
                                         OracleCase{"Part", kHeight, 2, true},
                                         OracleCase{"Part", kHeight, 3, true}),
                         [](const testing::TestParamInfo<OracleCase>& info) {
                           return std::string(info.param.name) + "Seed" + std::to_string(info.param.seed);
                         });

// What the oracle found, one case each: a helper made from the working image (the grain
// multiplier, the light balance's blur, the soften brush's copy, the edges mask) must not be
// reused for a working image made another way, and a mask must look the same however it
// reached its size. Each case renders a first record, then a second one in full (a colour
// change reruns every stage), and wants a fresh engine's picture of the second.
TEST(CacheOracleFinds, HelpersFollowThePictureTheyWereMadeFrom) {
  struct Case {
    const char* name;
    std::function<void(TLomoProcessorParamsV2&)> both, first, second;
    Brush brush = Brush::Lighten;  // painted when `paint`
    bool paint = false;
    int firstHeight = 48, secondHeight = 48;
  };
  const Case cases[] = {
      {"grain over a sharper picture",
       [](auto& r) { r.ApplyNoise = 1, r.Noise = 120, r.ApplySharpen = 1; },
       [](auto& r) { r.Sharpness = 5; }, [](auto& r) { r.Sharpness = 60; }},
      {"light balance over a sharper picture",
       [](auto& r) { r.ApplyLightBalance = 1, r.LeftCrop = 200, r.ApplyGlow = 1; },
       [](auto& r) { r.Glow = 10; }, [](auto& r) { r.Glow = 150; }},
      {"soften brush over a grainier picture",
       [](auto& r) { r.SoftenBrush = 200, r.ApplyNoise = 1; }, [](auto& r) { r.Noise = 0; },
       [](auto& r) { r.Noise = 200; }, Brush::Soften, true},
      {"edges of chromatic aberration after noise reduction",
       [](auto& r) { r.ApplyChromaticAberrationRemoval = 1, r.ChromaticAberrationRemoval = 255; },
       [](auto& r) { r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = 250; },
       [](auto& r) { r.ApplyLuminanceNoiseReduction = 0; }},
      {"darken mask at a new size", [](auto& r) { r.DarkenBrush = 255; }, [](auto&) {},
       [](auto&) {}, Brush::Darken, true, 80, 37},
  };
  testing_support::TempFolder folder;
  const fs::path picture = folder / "picture.png";
  const Bitmap mask = SaveSourceAndMaskFolder(picture);
  for (const Case& c : cases) {
    for (const Brush b : {Brush::Soften, Brush::Darken}) fs::remove(BrushMaskFileName(picture, b));
    if (c.paint) SaveImageFile(mask, BrushMaskFileName(picture, c.brush));
    auto render = [&](TLomoProcessor& engine, int height, TLomoProcessorParamsV2 r) {
      LomoProcessorTestAccess::SetEffectsFolder(engine, fs::path(QUINTARO_BIN_DIR) / "effects");
      engine.SetResultImageHeight(height);
      engine.PrepairImage(picture);
      engine.ApplyEffects(r);
      return engine.BitmapWithEffects();
    };
    TLomoProcessorParamsV2 first = NeutralParams(), second = NeutralParams();
    c.both(first), c.both(second), c.first(first), c.second(second);
    second.Temperature = 15;
    TLomoProcessor living, fresh;
    render(living, c.firstHeight, first);
    const Bitmap shown = render(living, c.secondHeight, second);
    ASSERT_TRUE(living.LastStageTrace().stagedPath) << c.name;
    EXPECT_TRUE(shown == render(fresh, c.secondHeight, second)) << c.name;
  }
}


// A fast path applies one group on a cached picture of everything else; it may be taken only
// where that gives the picture of the stages in their own order. Each case renders a first
// record, then a second that changes only the fast path's group, and wants a fresh engine's
// picture of the second.
TEST(CacheOracleFinds, FastPathsShowWhatTheStagesShow) {
  struct Case {
    const char* name;
    std::function<void(TLomoProcessorParamsV2&)> both, second;
    bool lightenMask = false;
  };
  const Case cases[] = {
      {"contrast after saturation", [](auto& r) { r.Saturation = 50; }, [](auto& r) { r.Contrast = -50; }},
      {"brightness after saturation", [](auto& r) { r.Saturation = 50; }, [](auto& r) { r.Brightness = 2; }},
      {"contrast under a vignette", [](auto& r) { r.ApplyVignette = 1, r.VignetteStregth = 80; },
       [](auto& r) { r.Contrast = 40; }},
      {"contrast alone", [](auto&) {}, [](auto& r) { r.Contrast = -50; }},
      {"sharpness under warmer colours", [](auto& r) { r.ApplySharpen = 1, r.Temperature = 40; },
       [](auto& r) { r.Sharpness = 60; }},
      {"sharpness alone", [](auto& r) { r.ApplySharpen = 1; }, [](auto& r) { r.Sharpness = 60; }},
      {"lighten brush under more contrast", [](auto& r) { r.Contrast = 60; },
       [](auto& r) { r.LightenBrush = 200; }, true},
      {"lighten brush alone", [](auto&) {}, [](auto& r) { r.LightenBrush = 200; }, true},
  };
  testing_support::TempFolder folder;
  const fs::path picture = folder / "picture.png";
  const Bitmap mask = SaveSourceAndMaskFolder(picture);
  for (const Case& c : cases) {
    fs::remove(BrushMaskFileName(picture, Brush::Lighten));
    if (c.lightenMask) SaveImageFile(mask, BrushMaskFileName(picture, Brush::Lighten));
    TLomoProcessorParamsV2 first = NeutralParams(), second = NeutralParams();
    c.both(first), c.both(second), c.second(second);
    TLomoProcessor living, fresh;
    for (TLomoProcessor* e : {&living, &fresh}) {
      LomoProcessorTestAccess::SetEffectsFolder(*e, fs::path(QUINTARO_BIN_DIR) / "effects");
      e->SetResultImageHeight(48);
      e->PrepairImage(picture);
    }
    living.ApplyEffects(first);
    living.PrepairImage(picture);
    living.ApplyEffects(second);
    fresh.ApplyEffects(second);
    EXPECT_TRUE(living.BitmapWithEffects() == fresh.BitmapWithEffects()) << c.name;
  }
}

}  // namespace
}  // namespace quintaro


namespace quintaro {
namespace {

// The editor's screen engine shows a JPEG first from a reduced decode; the preparation after
// it takes the whole picture, and from then on every picture must be the one a fresh engine
// renders from the file, whatever was applied on the reduced source (an edit made while the
// whole picture was pending included).
TEST(CacheOracleFinds, AQuickReducedSourceSettlesToTheWholeSourcesPicture) {
  struct Case {
    const char* name;
    std::function<void(TLomoProcessorParamsV2&)> first, second;
    bool lightenMask = false;
  };
  const Case cases[] = {
      {"no edit", [](auto&) {}, [](auto&) {}},
      {"an edit while pending", [](auto&) {}, [](auto& r) { r.Contrast = 40, r.Saturation = 30; }},
      {"vignette and sharpening kept", [](auto& r) { r.ApplyVignette = 1, r.VignetteStregth = 80; },
       [](auto& r) { r.ApplyVignette = 1, r.VignetteStregth = 80, r.ApplySharpen = 1, r.Sharpness = 60; }},
      {"a painted mask", [](auto& r) { r.LightenBrush = 200; }, [](auto& r) { r.LightenBrush = 120; }, true},
  };
  testing_support::TempFolder folder;
  // Large enough for the DCT scaling to reduce it to the result height.
  const Bitmap large = Resample(SourcePicture(), kWidth * 8, kHeight * 8, ResampleFilter::FastLinear);
  const fs::path picture = folder / "picture.jpg";
  SaveImageFile(large, picture);
  fs::create_directories(BrushMaskFileName(picture, Brush::Lighten).parent_path());
  for (const Case& c : cases) {
    fs::remove(BrushMaskFileName(picture, Brush::Lighten));
    if (c.lightenMask) {
      Bitmap mask(kWidth, kHeight, PixelFormat::Gray8);
      for (int y = 10; y < 60; ++y)
        for (int x = 20; x < 90; ++x) mask.Row(y)[x] = static_cast<std::uint8_t>(3 * x);
      SaveImageFile(mask, BrushMaskFileName(picture, Brush::Lighten));
    }
    TLomoProcessorParamsV2 first = NeutralParams(), second = NeutralParams();
    c.first(first), c.second(second);
    TLomoProcessor living, fresh;
    living.SetReducedFirstPreview(true);
    for (TLomoProcessor* e : {&living, &fresh}) {
      LomoProcessorTestAccess::SetEffectsFolder(*e, fs::path(QUINTARO_BIN_DIR) / "effects");
      e->SetResultImageHeight(kHeight);
      e->PrepairImage(picture);
    }
    ASSERT_TRUE(living.FullSizePending()) << c.name;
    EXPECT_EQ(living.GetImageFullSize(), (TPoint{kWidth, kHeight})) << c.name;  // 1/8 scale
    EXPECT_EQ(fresh.GetImageFullSize(), (TPoint{kWidth * 8, kHeight * 8})) << c.name;
    living.ApplyEffects(first);
    EXPECT_EQ(living.BitmapWithEffects().Height(), kHeight) << c.name;

    living.PrepairImage(picture);
    EXPECT_FALSE(living.FullSizePending()) << c.name;
    EXPECT_EQ(living.GetImageFullSize(), (TPoint{kWidth * 8, kHeight * 8})) << c.name;
    EXPECT_TRUE(living.FullBitmapBeforeEffects() == fresh.FullBitmapBeforeEffects()) << c.name;
    living.ApplyEffects(second);
    fresh.ApplyEffects(second);
    EXPECT_TRUE(living.BitmapWithEffects() == fresh.BitmapWithEffects()) << c.name;
  }
}

}  // namespace
}  // namespace quintaro
