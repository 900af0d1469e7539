/*
 * Runs RandomParams from fixed seeds and checks the returned record together with the state the
 * generator ends in. Start() supplies a record with out-of-range marker values, so a field the
 * draw left alone can be told from one it set. The context carries the picture's shape, the number
 * behind the blur range and the taken flash positions into the draw. Two tests pin exact records,
 * others check ranges, switches and draw counts over many seeds, and the last one covers
 * GetFreeFlashPosition alone. Order matters, since one extra draw shifts the values that come
 * after it.
 */
#include "engine/film/random_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <set>

#include "engine/film/flash_colours.h"

namespace quintaro {
namespace {

// A record whose every decided field holds a value no draw gives, and some switches on.
TLomoProcessorParamsV2 Start() {
  // Value initialisation zeroes the rest, so a switch not set below starts at 0 and a 1 in the
  // result comes from the draw.
  TLomoProcessorParamsV2 p{};
  p.Contrast = -7;
  p.Temperature = 99;
  p.Saturation = -3;
  p.Brightness = 222;
  p.TopCrop = 77;
  p.DesaturationType = dtInfrared;
  p.RGBIntensityParams = {-1, -2, -3};
  p.Blur = -9;
  p.Noise = 3;
  p.CrossProcessStrength = 1;
  p.VignetteStregth = 5;
  p.ScratchesDustDirtIndex = 60;
  p.ApplyLightBalance = 1;
  p.ApplyNoise = 1;
  p.Param7 = 1234;
  p.Padding117[1] = 9;
  // The member pointer is read first: p.*f.params means p.*(f.params). Position 9 lies outside
  // 1..7 and alpha 999 outside 100..254, so an undrawn flash shows.
  for (const FlashField& f : kFlashDrawOrder) p.*f.params = {9, 999};
  return p;
}

// The third number sets the blur range: round(600 / 400) = 2, so a drawn blur is 1 or 2. The null
// pointer means that no flash position is taken.
RandomParamsContext Landscape600() { return RandomParamsContext{900, 600, 600, nullptr}; }

// Golden records, cross-checked by random_params_reference.py beside this file.
TEST(RandomParams, FixedSeedsGiveTheGoldenRecords) {
  {
    // Fields not assigned here must keep their start values: Temperature 99, Saturation -3,
    // Brightness 222 and TopCrop 77.
    TLomoProcessorParamsV2 expected = Start();
    expected.Contrast = 19;
    expected.DesaturationType = dtAverage;
    expected.RGBIntensityParams = {-50, 46, -50};
    expected.ApplyCrossProcess = 1;
    expected.Blur = 2;
    expected.Noise = 60;
    expected.ApplyQuatro = 1;
    expected.ApplyVioletFlash = 1;
    expected.VioletFlashParms = {6, 204};
    expected.ApplyOrangeFlash = 1;
    expected.OrangeFlashParms = {2, 114};
    expected.ApplyYellowFlash = 1;
    expected.YellowFlashParms = {7, 120};
    expected.ApplyRedFlash = 1;
    expected.RedFlashParms = {7, 129};
    expected.CrossProcessStrength = 59;
    expected.VignetteStregth = -141;
    expected.ApplyFilm = 1;
    expected.ScratchesDustDirtIndex = 26;
    LomoRandom random(12099);
    EXPECT_TRUE(RandomParams(Start(), Landscape600(), random) == expected);
    EXPECT_EQ(random.State(), 2294045132u);  // 37 draws
  }
  {
    TLomoProcessorParamsV2 expected = Start();
    expected.Contrast = 18;
    expected.Saturation = 28;
    expected.DesaturationType = dtAverage;
    expected.RGBIntensityParams = {-50, -50, 22};
    expected.ApplyPolaroid = 1;
    expected.Noise = 112;
    expected.ApplyQuatro = 1;
    expected.ApplyOrangeFlash = 1;
    expected.OrangeFlashParms = {3, 151};
    expected.ApplyYellowFlash = 1;
    expected.YellowFlashParms = {1, 196};
    expected.ApplyGreenFlash = 1;
    expected.GreenFlashParms = {2, 108};
    expected.ApplyRedFlash = 1;
    expected.RedFlashParms = {2, 172};
    expected.CrossProcessStrength = 57;
    expected.VignetteStregth = -116;
    expected.ApplyFilm = 1;
    expected.ApplyGhost = 1;
    LomoRandom random(4414);
    EXPECT_TRUE(RandomParams(Start(), Landscape600(), random) == expected);
    EXPECT_EQ(random.State(), 3869945818u);  // 36 draws
  }
}

// Records drawn by the generator before its draws were listed in the field table, written
// out per seed: the table-driven draw must give the same values and leave the generator in
// the same state. Three contexts: a landscape (blur range 2), a tall result (blur range 5,
// no quatro or film) and flash positions 2 and 5 taken.
struct DrawnRecord {
  int context;
  std::uint32_t seed;
  // A column that repeats the value from Start(), such as 99 for Temperature or 222 for
  // Brightness, stands for a field the draw left alone.
  std::array<int, 5> tones;  // Contrast, Temperature, Saturation, Brightness, TopCrop
  int desaturation;
  std::array<int, 3> cast;
  int crossProcess, polaroid, blur, noise, quatro;
  // {0, 9, 999} is a flash left off, with the markers from Start(). Two flashes of one record may
  // share a position: seed 12099 in landscape has red and yellow both at 7.
  int flashes[6][3];  // switch, position, alpha; record order
  int crossProcessStrength, vignette, film, ghost, scratches;
  // Equal states do not prove equal records: seed 12099 ends at 2294045132 in both the landscape
  // and the taken context, though its flashes differ. So the test checks both.
  std::uint32_t state;
};
// These values index the contexts array in the test below, so the two must keep the same order.
enum { kLandscape, kPortrait, kTaken };

// Seed 4414 shows what a redraw does. Green lands at position 2 in landscape; with 2 taken it
// moves to 1, the later draws shift, the red flash stays off and the vignette becomes -204 instead
// of -116.
TEST(RandomParams, SeedsGiveTheRecordsTheyAlwaysGave) {
  const DrawnRecord kDrawn[] = {
    {kLandscape, 1u, {-7, 99, -3, 222, 77}, 9, {-1, -2, -3}, 0, 0, -9, 139, 0, {{0, 9, 999}, {0, 9, 999}, {1, 3, 220}, {0, 9, 999}, {1, 6, 147}, {0, 9, 999}}, 1, 5, 0, 0, 13, 1198422506u},
    {kLandscape, 77u, {91, 99, 97, 222, 77}, 11, {-50, 32, -50}, 0, 1, -9, 89, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 1, 106}}, 52, -228, 0, 0, 49, 4233725357u},
    {kLandscape, 4414u, {18, 99, 28, 222, 77}, 1, {-50, -50, 22}, 0, 1, -9, 112, 1, {{0, 9, 999}, {1, 2, 172}, {1, 3, 151}, {1, 1, 196}, {1, 2, 108}, {0, 9, 999}}, 57, -116, 1, 1, 60, 3869945818u},
    {kLandscape, 12099u, {19, 99, -3, 222, 77}, 1, {-50, 46, -50}, 1, 0, 2, 60, 1, {{1, 6, 204}, {1, 7, 129}, {1, 2, 114}, {1, 7, 120}, {0, 9, 999}, {0, 9, 999}}, 59, -141, 1, 0, 26, 2294045132u},
    {kLandscape, 99991u, {41, 99, 99, 222, 77}, 11, {-50, -50, 63}, 1, 0, 1, 104, 0, {{0, 9, 999}, {0, 9, 999}, {1, 7, 251}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}}, 60, -148, 0, 0, 60, 1446134526u},
    {kLandscape, 123456789u, {39, 99, -3, 70, -45}, 11, {-50, 70, -50}, 1, 0, -9, 124, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 5, 174}, {0, 9, 999}, {1, 7, 196}}, 64, -233, 0, 0, 7, 652621632u},
    {kLandscape, 4294967295u, {20, 99, -3, -96, 77}, 11, {-50, -50, 30}, 1, 0, 2, 101, 1, {{0, 9, 999}, {0, 9, 999}, {1, 4, 250}, {0, 9, 999}, {1, 2, 206}, {0, 9, 999}}, 1, 5, 0, 0, 60, 1821215839u},
    {kPortrait, 1u, {-7, 99, -3, 222, 77}, 9, {-1, -2, -3}, 0, 0, -9, 139, 0, {{0, 9, 999}, {0, 9, 999}, {1, 3, 220}, {0, 9, 999}, {1, 6, 147}, {0, 9, 999}}, 1, 5, 0, 0, 13, 1198422506u},
    {kPortrait, 77u, {91, 99, 97, 222, 77}, 11, {-50, 32, -50}, 0, 1, -9, 89, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 1, 106}}, 52, -228, 0, 0, 49, 4233725357u},
    {kPortrait, 4414u, {18, 99, 28, 222, 77}, 1, {-50, -50, 22}, 0, 1, -9, 112, 0, {{0, 9, 999}, {1, 2, 172}, {1, 3, 151}, {1, 1, 196}, {1, 2, 108}, {0, 9, 999}}, 57, -116, 0, 1, 60, 3869945818u},
    {kPortrait, 12099u, {19, 99, -3, 222, 77}, 1, {-50, 46, -50}, 1, 0, 5, 60, 0, {{1, 6, 204}, {1, 7, 129}, {1, 2, 114}, {1, 7, 120}, {0, 9, 999}, {0, 9, 999}}, 59, -141, 0, 0, 26, 2294045132u},
    {kPortrait, 99991u, {41, 99, 99, 222, 77}, 11, {-50, -50, 63}, 1, 0, 1, 104, 0, {{0, 9, 999}, {0, 9, 999}, {1, 7, 251}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}}, 60, -148, 0, 0, 60, 1446134526u},
    {kPortrait, 123456789u, {39, 99, -3, 70, -45}, 11, {-50, 70, -50}, 1, 0, -9, 124, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 5, 174}, {0, 9, 999}, {1, 7, 196}}, 64, -233, 0, 0, 7, 652621632u},
    {kPortrait, 4294967295u, {20, 99, -3, -96, 77}, 11, {-50, -50, 30}, 1, 0, 4, 101, 0, {{0, 9, 999}, {0, 9, 999}, {1, 4, 250}, {0, 9, 999}, {1, 2, 206}, {0, 9, 999}}, 1, 5, 0, 0, 60, 1821215839u},
    {kTaken, 1u, {-7, 99, -3, 222, 77}, 9, {-1, -2, -3}, 0, 0, -9, 139, 0, {{0, 9, 999}, {0, 9, 999}, {1, 3, 220}, {0, 9, 999}, {1, 6, 147}, {0, 9, 999}}, 1, 5, 0, 0, 13, 1198422506u},
    {kTaken, 77u, {91, 99, 97, 222, 77}, 11, {-50, 32, -50}, 0, 1, -9, 89, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 1, 106}}, 52, -228, 0, 0, 49, 4233725357u},
    {kTaken, 4414u, {18, 99, 28, 222, 77}, 1, {-50, -50, 22}, 0, 1, -9, 112, 1, {{0, 9, 999}, {0, 9, 999}, {1, 3, 151}, {1, 1, 196}, {1, 1, 243}, {0, 9, 999}}, 68, -204, 0, 1, 60, 4010555589u},
    {kTaken, 12099u, {19, 99, -3, 222, 77}, 1, {-50, 46, -50}, 1, 0, 4, 60, 1, {{1, 6, 204}, {0, 9, 999}, {1, 1, 238}, {1, 1, 120}, {1, 7, 129}, {0, 9, 999}}, 40, -232, 0, 0, 60, 2294045132u},
    {kTaken, 99991u, {41, 99, 99, 222, 77}, 11, {-50, -50, 63}, 1, 0, 1, 104, 0, {{0, 9, 999}, {0, 9, 999}, {1, 7, 251}, {0, 9, 999}, {0, 9, 999}, {0, 9, 999}}, 60, -148, 0, 0, 60, 1446134526u},
    {kTaken, 123456789u, {39, 99, -3, 70, -45}, 11, {-50, 70, -50}, 1, 0, -9, 124, 0, {{0, 9, 999}, {0, 9, 999}, {0, 9, 999}, {1, 4, 231}, {1, 7, 164}, {1, 1, 221}}, 36, -129, 0, 0, 12, 1107270477u},
    {kTaken, 4294967295u, {20, 99, -3, -96, 77}, 11, {-50, -50, 30}, 1, 0, 3, 101, 1, {{0, 9, 999}, {1, 3, 171}, {1, 4, 250}, {0, 9, 999}, {1, 3, 111}, {0, 9, 999}}, 52, -171, 0, 1, 60, 4074186137u},
  };
  std::bitset<256> taken;
  taken.set(2);
  taken.set(5);
  // The third numbers divided by 400 give the blur ranges 2, 5 and 4. Seed 12099 has Blur 2, 5 and
  // 4 in turn, the top of each range.
  const RandomParamsContext contexts[] = {
      {1200, 800, 800, nullptr}, {800, 1200, 2000, nullptr}, {1200, 800, 1600, &taken}};
  for (const DrawnRecord& d : kDrawn) {
    TLomoProcessorParamsV2 start = Start();
    // The table has no columns for these four fields. The expected record is copied from start, so
    // they must come back as zero.
    start.Param7 = 0;
    start.Padding117[1] = 0;
    start.ApplyLightBalance = start.ApplyNoise = 0;
    TLomoProcessorParamsV2 expected = start;
    expected.Contrast = d.tones[0];
    expected.Temperature = d.tones[1];
    expected.Saturation = d.tones[2];
    expected.Brightness = d.tones[3];
    expected.TopCrop = d.tones[4];
    expected.DesaturationType = static_cast<std::uint8_t>(d.desaturation);
    expected.RGBIntensityParams = {d.cast[0], d.cast[1], d.cast[2]};
    expected.ApplyCrossProcess = static_cast<std::uint8_t>(d.crossProcess);
    expected.ApplyPolaroid = static_cast<std::uint8_t>(d.polaroid);
    expected.Blur = d.blur;
    expected.Noise = d.noise;
    expected.ApplyQuatro = static_cast<std::uint8_t>(d.quatro);
    // Looks the fields up by colour, so the column order of the table does not depend on
    // kFlashDrawOrder.
    const std::array<FlashField, 6> inRecordOrder{
        *FlashFieldOf(fcViolet), *FlashFieldOf(fcRed),   *FlashFieldOf(fcOrange),
        *FlashFieldOf(fcYellow), *FlashFieldOf(fcGreen), *FlashFieldOf(fcBlue)};
    for (std::size_t i = 0; i < 6; ++i) {
      expected.*inRecordOrder[i].apply = static_cast<std::uint8_t>(d.flashes[i][0]);
      expected.*inRecordOrder[i].params = {d.flashes[i][1], d.flashes[i][2]};
    }
    expected.CrossProcessStrength = d.crossProcessStrength;
    expected.VignetteStregth = d.vignette;
    expected.ApplyFilm = static_cast<std::uint8_t>(d.film);
    expected.ApplyGhost = static_cast<std::uint8_t>(d.ghost);
    expected.ScratchesDustDirtIndex = d.scratches;
    LomoRandom random(d.seed);
    EXPECT_TRUE(RandomParams(start, contexts[d.context], random) == expected) << d.context << " " << d.seed;
    EXPECT_EQ(random.State(), d.state) << d.context << " " << d.seed;
  }
}

TEST(RandomParams, ValuesStayInTheirRangesAndNothingElseChanges) {
  std::set<int> desaturations, scratches;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    // The product wraps modulo 2^32, and the odd factor keeps the 3000 seeds distinct while
    // spreading them: seed 1 gives 2654435761 and seed 2 gives 1013904226.
    LomoRandom random(seed * 2654435761u);
    const TLomoProcessorParamsV2 p = Start();
    TLomoProcessorParamsV2 r = RandomParams(p, Landscape600(), random);
    // Either the old value or one in the drawn range passes. The two can be told apart only
    // because each start value lies outside its range, so keep Start() and these bounds in step.
    auto changedIn = [](int value, int old, int lo, int hi) {
      return value == old || (value >= lo && value <= hi);
    };
    ASSERT_TRUE(changedIn(r.Contrast, -7, 0, 99));
    ASSERT_TRUE(changedIn(r.Temperature, 99, -30, 29));
    ASSERT_TRUE(changedIn(r.Saturation, -3, 0, 99));
    ASSERT_TRUE(changedIn(r.Brightness, 222, -100, 99));
    ASSERT_TRUE(changedIn(r.TopCrop, 77, -50, 49));
    ASSERT_TRUE(r.Blur == -9 || r.Blur == 1 || r.Blur == 2);  // Random(round(600/400) = 2) + 1
    ASSERT_TRUE(r.Noise >= 55 && r.Noise <= 154);             // always replaced
    ASSERT_TRUE(changedIn(r.CrossProcessStrength, 1, 30, 69));
    ASSERT_EQ(r.CrossProcessStrength == 1, r.VignetteStregth == 5);  // decided together
    ASSERT_TRUE(changedIn(r.VignetteStregth, 5, -254, -100));
    ASSERT_TRUE(changedIn(r.ScratchesDustDirtIndex, 60, 0, 49));
    // A drawn cast has its lowest channel at exactly -50. With two channels at -50 the sum is -100
    // plus the third: {-50, 46, -50} sums to -54 and {-50, -50, 22} to -78.
    const auto& c = r.RGBIntensityParams;
    ASSERT_TRUE((c.Red == -1 && c.Green == -2 && c.Blue == -3) ||
                (c.Red + c.Green + c.Blue >= -100 && std::min({c.Red, c.Green, c.Blue}) == -50));
    for (const FlashField& f : kFlashDrawOrder) {
      const TFlashParams flash = r.*f.params;
      if (r.*f.apply) {
        ASSERT_TRUE(flash.position >= 1 && flash.position <= 7 && flash.alpha >= 100 && flash.alpha <= 254);
      } else {
        ASSERT_EQ(flash.position, 9);
      }
    }
    desaturations.insert(r.DesaturationType);
    scratches.insert(r.ScratchesDustDirtIndex);
    // Undo every decided field: what is left must be the start record, byte for byte.
    r.Contrast = p.Contrast; r.Temperature = p.Temperature; r.Saturation = p.Saturation;
    r.Brightness = p.Brightness; r.TopCrop = p.TopCrop; r.DesaturationType = p.DesaturationType;
    // The switches go back to 0, their value in Start(). ApplyNoise and ApplyLightBalance are not
    // reset, so a draw that touched them would fail the comparison.
    r.RGBIntensityParams = p.RGBIntensityParams; r.ApplyCrossProcess = 0; r.ApplyPolaroid = 0;
    r.Blur = p.Blur; r.Noise = p.Noise; r.ApplyQuatro = 0; r.CrossProcessStrength = p.CrossProcessStrength;
    r.VignetteStregth = p.VignetteStregth; r.ApplyFilm = 0; r.ApplyGhost = 0;
    r.ScratchesDustDirtIndex = p.ScratchesDustDirtIndex;
    for (const FlashField& f : kFlashDrawOrder) {
      r.*f.apply = 0;
      r.*f.params = p.*f.params;
    }
    ASSERT_TRUE(r == p) << seed;
  }
  // Only the six styles (and the kept one) appear; index 50 never does.
  EXPECT_EQ(desaturations, (std::set<int>{dtAverage, dtRed, dtGreen, dtBlue, dtYellow, dtViolet, dtInfrared}));
  // The drawn index runs over 0..49, so 50 must be absent, while 0 has to turn up for at least one
  // of the 3000 seeds.
  EXPECT_EQ(scratches.count(50), 0u);
  EXPECT_EQ(scratches.count(0), 1u);
}

TEST(RandomParams, PortraitDrawsAsManyValuesButGetsNoQuatroOrFilm) {
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    LomoRandom landscape(seed), portrait(seed);
    const TLomoProcessorParamsV2 l = RandomParams(Start(), {900, 600, 600, nullptr}, landscape);
    const TLomoProcessorParamsV2 p = RandomParams(Start(), {600, 900, 600, nullptr}, portrait);
    // The decisions for quatro and film must use up their draws even when the shape rules the
    // effect out. Otherwise a portrait would get different values from there on.
    ASSERT_EQ(landscape.State(), portrait.State()) << seed;
    ASSERT_FALSE(p.ApplyQuatro || p.ApplyFilm);
    ASSERT_EQ(l.Noise, p.Noise);
  }
}

TEST(RandomParams, SmallResultsBlurByOneAndSwitchesAreNeverCleared) {
  TLomoProcessorParamsV2 on = Start();
  // The context below is a portrait, which is never given quatro or film by the draw. Setting the
  // switches beforehand shows that it does not lose them either.
  on.ApplyQuatro = on.ApplyFilm = on.ApplyGhost = on.ApplyPolaroid = on.ApplyCrossProcess = 1;
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    LomoRandom random(seed);
    const TLomoProcessorParamsV2 r = RandomParams(on, {600, 900, 200, nullptr}, random);
    ASSERT_TRUE(r.Blur == -9 || r.Blur == 1);  // round(200 / 400) = 0, Random(0) = 0
    ASSERT_TRUE(r.ApplyQuatro && r.ApplyFilm && r.ApplyGhost && r.ApplyPolaroid && r.ApplyCrossProcess);
    // ApplyNoise keeps its 1 from Start(). The vignette and scratches switches stay 0 although
    // their strength and index may have been drawn.
    ASSERT_FALSE(r.ApplyNoise == 0 || r.ApplyVignette || r.ApplyScratchesDustDirt);
  }
}

TEST(GetFreeFlashPosition, AvoidsTakenPositionsAndEndsWhenAllAreTaken) {
  std::bitset<256> taken;
  // Only position 4 is left free, so the result must be 4 whatever the first draw gives.
  for (int p : {1, 2, 3, 5, 6, 7}) taken.set(p);
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    LomoRandom random(seed);
    ASSERT_EQ(GetFreeFlashPosition(taken, random), 4);
  }
  taken.set(4);  // all seven taken: one draw, used as it is
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    // Random(7) + 1 maps a draw to 1..7. The equal states afterwards show that exactly one draw
    // was made; a search that went on until it found a free position would not end here.
    LomoRandom random(seed), formula(seed);
    ASSERT_EQ(GetFreeFlashPosition(taken, random), formula.Random(7) + 1);
    ASSERT_EQ(random.State(), formula.State());
  }
  // Positions outside 1..7 do not count as taken ones.
  std::bitset<256> outside;
  // Bits 0 and 200 fit the 256-bit set but lie outside what Random(7) + 1 can give, so the first
  // draw has to stand.
  outside.set(0);
  outside.set(200);
  LomoRandom random(3), formula(3);
  EXPECT_EQ(GetFreeFlashPosition(outside, random), formula.Random(7) + 1);
}

}  // namespace
}  // namespace quintaro
