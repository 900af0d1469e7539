/*
 * Checks the colour popup, which keeps chosen hue ranges, fades hues near them towards grey and
 * greys the rest. PopupHueRules is checked directly as a table indexed by hue, and ColourPopupRows
 * is compared byte for byte with NaivePopup, which works out the same ranges for each pixel. Both
 * take a bit set of colours, a tolerance in hue steps and a surrounding saturation from 0 to 255.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/colour/colour_popup.h"
#include "engine/colour/hue.h"
#include "engine/params_record.h"

namespace quintaro {
namespace {

// The popup written out per pixel from its table of ranges.
void NaivePopup(std::uint8_t* bgr, std::uint8_t colours, long long tol, int s) {
  // Pixels are stored blue, green, red, so the arguments are reversed for RGBToHue.
  const long long h = RGBToHue(bgr[2], bgr[1], bgr[0]);
  auto sel = [&](TPopColor c) { return HasPopColor(colours, c); };
  bool kept = false, zone = false;
  // The distance to the nearest kept range starts at 360 and only shrinks. It is worked out just
  // for hues outside every kept range, so each rule that applies gives a value from 1 to tol.
  long long d = 360;
  auto rule = [&](bool applies, long long value) {
    if (applies) d = std::min(d, value);
  };
  if (sel(pclRed)) {
    kept |= h <= 0 || h >= 330;
    zone |= h <= tol || h >= 330 - tol;
  }
  if (sel(pclOrange)) {
    kept |= h <= 30 || h >= 360;
    zone |= h >= 360 - tol || h <= 30 + tol;
  }
  const struct { TPopColor c; int lo, hi; } bands[] = {
      {pclYellow, 30, 60}, {pclGreen, 60, 160}, {pclBlue, 160, 260}, {pclViolet, 260, 330}};
  for (const auto& b : bands)
    if (sel(b.c)) {
      kept |= h >= b.lo && h <= b.hi;
      zone |= h >= b.lo - tol && h <= b.hi + tol;
    }
  if (!kept && zone) {
    if (sel(pclRed)) {
      rule(h <= tol, h);
      rule(h >= 330 - tol, 330 - h);
    }
    if (sel(pclOrange)) {
      rule(h >= 360 - tol, 360 - h);
      rule(h <= 30 + tol, h - 30);
    }
    for (const auto& b : bands)
      if (sel(b.c)) {
        rule(h >= b.lo - tol && h <= b.hi, b.lo - h);
        rule(h >= b.lo && h <= b.hi + tol, h - b.hi);
      }
  }
  const int avg = (bgr[0] + bgr[1] + bgr[2]) / 3;
  // In the zone a channel moves towards the grey by d / tol: with tol 30, d 15, value 200 and grey
  // 100 it becomes (200 * 15 + 100 * 15) / 30 = 150. The division needs tol of at least 1, which
  // holds because at 0 or below each zone lies inside its kept range.
  for (int c = 0; c < 3; ++c) {
    double kept_c;
    if (kept) kept_c = bgr[c];
    else if (zone) kept_c = std::nearbyint((bgr[c] * double(tol - d) + avg * double(d)) / tol);
    else kept_c = avg;
    // The surrounding saturation mixes the original back in after the first rounding: 0 gives the
    // popup result alone, 255 gives the original byte.
    bgr[c] = static_cast<std::uint8_t>(std::nearbyint(((255 - s) * kept_c + bgr[c] * s) / 255.0));
  }
}

std::vector<std::uint8_t> Pixels(std::uint32_t seed) {
  std::vector<std::uint8_t> px(3 * 4000);
  std::mt19937 rng(seed);
  for (auto& v : px) v = rng() & 255;
  for (int i = 0; i < 30; ++i) px[3 * i] = px[3 * i + 1] = px[3 * i + 2] = 8 * i;  // greys
  return px;
}

TEST(ColourPopup, GreenWithToleranceThirty) {
  const auto rules = PopupHueRules({std::uint8_t(1 << pclGreen), 30, 0});
  // Green spans 60 to 160, so hue 45 is 15 below it and 175 is 15 above. With tolerance 30 the
  // zone ends at 30 and 190, which makes 29 and 191 the first grey hues on either side.
  EXPECT_EQ(rules[45].kind, PopupHueRule::PartlyKept);
  EXPECT_EQ(rules[45].distance, 15);
  EXPECT_EQ(rules[100].kind, PopupHueRule::Kept);
  EXPECT_EQ(rules[175].kind, PopupHueRule::PartlyKept);
  EXPECT_EQ(rules[175].distance, 15);
  EXPECT_EQ(rules[29].kind, PopupHueRule::Grey);
  EXPECT_EQ(rules[191].kind, PopupHueRule::Grey);
}

TEST(ColourPopup, ToleranceZeroHasNoPartlyKeptHue) {
  for (int set = 1; set < 64; ++set)
    for (int tol : {0, -10}) {
      const auto rules = PopupHueRules({std::uint8_t(set), tol, 0});
      // Hue 360 is included, so the table needs 361 entries.
      for (int h = 0; h <= 360; ++h) ASSERT_NE(rules[h].kind, PopupHueRule::PartlyKept) << set << " " << h;
    }
}

TEST(ColourPopup, MatchesNaiveRangesForEverySettingKind) {
  const std::uint8_t sets[] = {1 << pclRed, 1 << pclOrange, 1 << pclYellow, 1 << pclGreen,
                               1 << pclBlue, 1 << pclViolet, (1 << pclRed) | (1 << pclBlue),
                               (1 << pclYellow) | (1 << pclGreen) | (1 << pclViolet), 0x3F};
  // Tolerance 400 puts every hue in the zone of any chosen colour, the negative one leaves no zone
  // outside the kept ranges, and the last one tests sums near the top of int.
  for (std::uint8_t set : sets)
    for (int tol : {0, 1, 15, 30, 90, 400, -5, 2000000000})
      for (int s : {0, 77, 255}) {
        SCOPED_TRACE(testing::Message() << int(set) << " " << tol << " " << s);
        auto px = Pixels(set * 1000 + s);
        auto expected = px;
        for (std::size_t i = 0; i < px.size(); i += 3) NaivePopup(&expected[i], set, tol, s);
        ColourPopupRows(ColourPopupParams{set, tol, s}).Apply(px.data(), int(px.size() / 3));
        ASSERT_EQ(px, expected);
      }
}

TEST(ColourPopup, GreysStayWithRedOrOrangeAndFullSurroundingSaturationKeepsAll) {
  for (TPopColor c : {pclRed, pclOrange}) {
    std::uint8_t grey[3] = {90, 90, 90};
    ColourPopupRows({std::uint8_t(1 << c), 20, 0}).Apply(grey, 1);
    EXPECT_EQ(grey[0], 90);
  }
  auto px = Pixels(5);
  const auto before = px;
  ColourPopupRows({std::uint8_t(1 << pclBlue), 25, 255}).Apply(px.data(), int(px.size() / 3));
  EXPECT_EQ(px, before);
  // Without surrounding saturation a red pixel turns into its grey when only blue is kept.
  std::uint8_t red[3] = {0, 0, 200};
  // The grey is the truncated mean: (0 + 0 + 200) / 3 = 66.
  ColourPopupRows({std::uint8_t(1 << pclBlue), 25, 0}).Apply(red, 1);
  EXPECT_EQ(red[0], 66);
  EXPECT_EQ(red[2], 66);
}

}  // namespace
}  // namespace quintaro
