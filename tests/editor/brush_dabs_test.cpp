/*
 * Checks dab painting, erasing, mask clearing and stroke geometry in two ways. Combinations of
 * brush settings run beside a slow reference that visits the whole mask pixel by pixel; both masks
 * start from the same noise and must end equal byte for byte. Limits and rounding are pinned with
 * hand-worked numbers on small plain pictures. The reference takes hue and brightness from
 * BrushColourOf, so a mistake in that function could slip through the comparison; known colours
 * are therefore checked separately. Seeds are fixed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "editor/brushes/brush_dabs.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

Bitmap Solid(int w, int h, Rgb c) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows hold blue first, then green and red, the reverse of the order in Rgb.
      b.Row(y)[3 * x] = c.b;
      b.Row(y)[3 * x + 1] = c.g;
      b.Row(y)[3 * x + 2] = c.r;
    }
  return b;
}

// The standard fixes the numbers mt19937 yields for a seed, so equal arguments give equal pictures
// on any platform. The tests rely on this for masks that start alike; the cast keeps the low eight
// bits.
Bitmap Noise(int w, int h, PixelFormat format, unsigned seed) {
  Bitmap b(w, h, format);
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) b.Data()[i] = static_cast<std::uint8_t>(rng());
  return b;
}

Rgb At(const Bitmap& b, int x, int y) { return {b.Row(y)[3 * x + 2], b.Row(y)[3 * x + 1], b.Row(y)[3 * x]}; }

// The formulas as written, pixel by pixel over the whole mask.
struct NaiveBrush {
  // How strongly a brightness v takes paint, from 0 to 1. Highlights at 50 weigh 0.5 cubed =
  // 0.125; midtones weigh 1 at 50 and fall to 0 at both ends.
  static double Weight(TToneRange t, int v) {
    switch (t) {
      case TToneRange::Highlights: return std::pow(v * 0.01, 3);
      case TToneRange::Midtones: return std::sqrt((50 - std::abs(v - 50)) * 0.02);
      case TToneRange::Shadows: return std::pow((100 - v) * 0.01, 3);
      default: return 1;
    }
  }
  // The mask value below which soft erasing does not go for a brightness v: highlights at 20 keep
  // 80 * 2.55 = 204, while the full range keeps nothing.
  static double Floor(TToneRange t, int v) {
    switch (t) {
      case TToneRange::Highlights: return (100 - v) * 2.55;
      case TToneRange::Midtones: return (50 - std::abs(v - 50)) * 5.1;
      case TToneRange::Shadows: return v * 2.55;
      default: return 0;
    }
  }
  // The two skin ranges split the hues without overlap: 30 is still skin, 31 is not. Greys have
  // hue 0 and so count as skin.
  static bool Passes(TColourRange c, int h) {
    return c == TColourRange::AllColors || (c == TColourRange::SkinColors && h <= 30) ||
           (c == TColourRange::ExceptSkinColors && h > 30);
  }
  // The caller passes the reference colour, so it must pick the same pixel as the tested code
  // does, including for a centre off the picture.
  static void Paint(Bitmap& mask, const Bitmap& src, const TDabBrush& b, int X, int Y, int R, Rgb ref) {
    // Pressure scales the radius between a quarter and the whole. A radius of 20 at pressure 0.5
    // gives 0.625 * 20 = 12.5, which rounds to the even 12.
    if (b.PenDown) R = static_cast<int>(RoundHalfEven((b.Pressure * 0.75 + 0.25) * R));
    const TBrushColour r0 = BrushColourOf(ref);
    // Q makes the profile F fall from 400 at the centre to 0 at distance R; clamped at 255 it
    // stays flat up to 0.3625 R. k is the share one low-flow dab adds: 0.01 for the mouse, 0.025
    // for a pen at full pressure.
    const double Q = 400.0 / R, w = b.Strength / 255.0, k = b.PenDown ? b.Pressure / 50 + 0.005 : 0.01;
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        if (std::abs(x - X) > R || std::abs(y - Y) > R) continue;
        const TBrushColour p = BrushColourOf(At(src, x, y));
        if (!Passes(b.Colour, p.Hue)) continue;
        const double d2 = double(x - X) * (x - X) + double(y - Y) * (y - Y), d = std::sqrt(d2);
        const double u = Weight(b.Tone, p.Brightness), F = 400 - d * Q, C = mask.Row(y)[x];
        double N;
        if (b.EdgeSensitive) {
          // Hue is compared as a plain difference, not round the colour circle, so 359 and 1 are
          // 358 apart and the pixel is skipped.
          if (!(std::abs(r0.Hue - p.Hue) < 30 && d2 < double(R) * R)) continue;
          // E is about 1 for the reference colour itself and 0 at 30 apart in brightness. Beyond
          // that it turns negative, and the maximum with C below leaves the mask as it was.
          const double E = (30 - std::abs(r0.Hue - p.Hue)) * 0.03333333 * (30 - std::abs(r0.Brightness - p.Brightness)) * 0.03333333;
          N = b.LowerFlow ? std::min(C + u * k * F * E * w, 255 * w) : std::min(F * E, 255.0) * w * u;
        } else {
          // Each low-flow dab adds less the fuller the mask is: the whole step at C = 0, nothing
          // at C = 255. The ceiling follows the profile, so repeated dabs keep a soft rim instead
          // of filling the circle.
          N = b.LowerFlow ? std::min(C + u * (1 - std::sqrt(C / 255)) * k * w * F, 255 * w * std::min(1.0, F / 256))
                          : std::min(F, 255.0) * w * u;
        }
        // Painting never lowers the mask. This also takes care of the corners of the square, where
        // F is negative, and keeps the value within a byte before the cast.
        mask.Row(y)[x] = static_cast<std::uint8_t>(std::max(C, RoundHalfEven(N)));
      }
  }
  // Soft erasing depends on the distance and the tone floor; hard erasing sets 0 and ignores both
  // the floor and the falloff, but still respects the circle and the colour range.
  static void Erase(Bitmap& mask, const Bitmap& src, TToneRange t, TColourRange c, bool hard, int X, int Y, int R) {
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        const double d = std::hypot(x - X, y - Y);
        if (std::abs(x - X) > R || std::abs(y - Y) > R || d > R) continue;
        const TBrushColour p = BrushColourOf(At(src, x, y));
        if (!Passes(c, p.Hue)) continue;
        const double C = mask.Row(y)[x];
        // The limit d * 512 / R - 255 is negative in the inner part, where the tone floor takes
        // over, and rises to 257 at the rim, above any mask value. With R = 10 it is 1 at distance
        // 5. The minimum with C keeps erasing from raising the mask.
        mask.Row(y)[x] = hard ? 0 : static_cast<std::uint8_t>(std::max(0.0, std::min(C, RoundHalfEven(std::max(d * 512 / R - 255, Floor(t, p.Brightness))))));
      }
  }
};

// The expected numbers are those of the integer scale in use: full components read as 99, not 100,
// and (200, 150, 100), whose exact hue is 30 and saturation 50, reads as 29 and 49.
TEST(BrushColour, HueBrightnessAndSaturationOfKnownColours) {
  struct Case { Rgb c; int hue, v, s; };
  for (const Case& k : {Case{{0, 0, 0}, 0, 0, 0}, Case{{128, 128, 128}, 0, 50, 0}, Case{{255, 0, 0}, 0, 99, 99},
                        Case{{0, 255, 0}, 120, 99, 99}, Case{{0, 0, 255}, 240, 99, 99}, Case{{255, 0, 128}, 330, 99, 99},
                        Case{{255, 128, 0}, 30, 99, 99}, Case{{200, 150, 100}, 29, 78, 49}}) {
    const TBrushColour c = BrushColourOf(k.c);
    EXPECT_EQ(c.Hue, k.hue) << int(k.c.r) << "," << int(k.c.g) << "," << int(k.c.b);
    EXPECT_EQ(c.Brightness, k.v);
    EXPECT_EQ(c.Saturation, k.s);
  }
}

TEST(BrushColour, ToneTableAndSkinTest) {
  EXPECT_DOUBLE_EQ(MakeToneTable(TToneRange::Highlights).Weight[50], 0.125);
  // 255 * 0.125 = 31.875 rounds to 32, the value a highlights dab must leave on mid grey in
  // FullFlowProfile.
  EXPECT_EQ(RoundHalfEven(255 * MakeToneTable(TToneRange::Highlights).Weight[50]), 32);
  EXPECT_NEAR(MakeToneTable(TToneRange::Highlights).Floor[20], 204, 1e-9);
  EXPECT_DOUBLE_EQ(MakeToneTable(TToneRange::FullRange).Floor[70], 0);
  // Grey has hue 0: a skin colour.
  EXPECT_TRUE(PassesColourTest(TColourRange::SkinColors, BrushColourOf({90, 90, 90}).Hue));
  EXPECT_FALSE(PassesColourTest(TColourRange::ExceptSkinColors, BrushColourOf({90, 90, 90}).Hue));
}

TEST(PaintDab, FullFlowProfile) {
  const Bitmap src = Solid(201, 201, {128, 128, 128});
  const TBrushSource source(src);
  const TToneTable tones = MakeToneTable(TToneRange::FullRange);
  Bitmap mask(201, 201, PixelFormat::Gray8);
  mask.Row(100)[100 + 80] = 200;  // 0.8 R, already higher than the dab
  TDabReference ref;
  PaintDab(mask, source, tones, TDabBrush{}, ref, 100, 100, 100);
  // With R = 100 the profile is 400 - 4 d: 256 at 36 pixels, clamped to 255, then 80 at 80 pixels
  // and about -166 in the corner, which leaves the mask at 0.
  EXPECT_EQ(mask.Row(100)[100], 255);
  EXPECT_EQ(mask.Row(100)[100 + 36], 255);  // below 0.3625 R
  EXPECT_EQ(mask.Row(100 + 80)[100], 80);   // 0.8 R
  EXPECT_EQ(mask.Row(100)[100 + 80], 200);
  EXPECT_EQ(mask.Row(0)[0], 0);             // outside the circle

  // Highlights: brightness 50 weighs 0.125.
  Bitmap m2(201, 201, PixelFormat::Gray8);
  TDabBrush hi;
  hi.Tone = TToneRange::Highlights;
  PaintDab(m2, source, MakeToneTable(hi.Tone), hi, ref, 100, 100, 100);
  EXPECT_EQ(m2.Row(100)[100], 32);
}

// The cases mix edge, flow, pen, tone and colour settings with centres in the middle, near the
// borders and in the corners, so the clipping of the dab is compared along with the formulas.
TEST(PaintDab, MatchesTheFormulasInEveryMode) {
  const Bitmap src = Noise(61, 47, PixelFormat::Bgr24, 7);
  const TBrushSource source(src);
  struct Case { bool edge, lower, pen; double pressure; TToneRange tone; TColourRange colour; int strength; int x, y, r; };
  const Case cases[] = {
      {false, false, false, 1, TToneRange::FullRange, TColourRange::AllColors, 255, 30, 20, 12},
      {false, true, false, 1, TToneRange::Midtones, TColourRange::AllColors, 180, 3, 5, 9},
      {true, false, false, 1, TToneRange::Shadows, TColourRange::ExceptSkinColors, 255, 58, 44, 15},
      {true, true, false, 1, TToneRange::Highlights, TColourRange::SkinColors, 90, 30, 23, 40},
      {false, false, true, 0.5, TToneRange::FullRange, TColourRange::AllColors, 255, 0, 0, 20},
      {false, true, true, 0.2, TToneRange::FullRange, TColourRange::AllColors, 255, 60, 46, 20},
  };
  for (const Case& c : cases) {
    TDabBrush b;
    b.EdgeSensitive = c.edge;
    b.LowerFlow = c.lower;
    b.PenDown = c.pen;
    b.Pressure = c.pressure;
    b.Tone = c.tone;
    b.Colour = c.colour;
    b.Strength = c.strength;
    // A mask of noise rather than zeros makes the result depend on the old value, which low flow
    // and the maximum both read.
    Bitmap fast = Noise(61, 47, PixelFormat::Gray8, 3);
    Bitmap naive = fast;
    TDabReference ref;
    for (int i = 0; i < 3; ++i) {  // repeated dabs: the lower flow accumulates
      PaintDab(fast, source, MakeToneTable(c.tone), b, ref, c.x, c.y, c.r);
      // The centre is inside the picture in each case here, so its pixel can be read directly as
      // the reference.
      NaiveBrush::Paint(naive, src, b, c.x, c.y, c.r, At(src, c.x, c.y));
    }
    EXPECT_EQ(fast, naive) << c.edge << c.lower << c.pen;
  }
}

TEST(PaintDab, WideDabsSplitOverBandsMatchTheFormulas) {
  // Wide enough to be split over the band runner; centres inside, at an edge and off the top.
  const int w = 560, h = 300;
  const Bitmap src = Noise(w, h, PixelFormat::Bgr24, 21);
  const TBrushSource source(src);
  const Bitmap blured = Noise(w, h, PixelFormat::Gray8, 22);
  struct Case { bool edge, lower, blur; TToneRange tone; TColourRange colour; int x, y, r; };
  const Case cases[] = {
      {false, true, false, TToneRange::FullRange, TColourRange::AllColors, 280, 150, 260},
      {true, false, false, TToneRange::Highlights, TColourRange::ExceptSkinColors, 559, 20, 300},
      {true, true, false, TToneRange::FullRange, TColourRange::SkinColors, 100, -60, 270},
      {false, false, false, TToneRange::Shadows, TColourRange::AllColors, 40, 299, 250},
      {false, false, true, TToneRange::FullRange, TColourRange::AllColors, 300, -30, 255},
      {false, false, false, TToneRange::FullRange, TColourRange::ExceptSkinColors, 280, 150, 260},
  };
  for (const Case& c : cases) {
    TDabBrush b;
    b.EdgeSensitive = c.edge;
    b.LowerFlow = c.lower;
    b.BlurPainting = c.blur;
    // The brush keeps only a pointer, so the blurred mask has to outlive the dabs; it is set in
    // all cases, though just the blur case has BlurPainting on.
    b.BluredMask = &blured;
    b.Tone = c.tone;
    b.Colour = c.colour;
    Bitmap fast = Noise(w, h, PixelFormat::Gray8, 23);
    Bitmap naive = fast;
    TDabReference ref;
    for (int i = 0; i < 2; ++i) {
      PaintDab(fast, source, MakeToneTable(c.tone), b, ref, c.x, c.y, c.r);
      if (!c.blur) {
        // A centre off the picture takes the nearest pixel as reference: (100, -60) reads (100,
        // 0).
        NaiveBrush::Paint(naive, src, b, c.x, c.y, c.r, At(src, std::clamp(c.x, 0, w - 1), std::clamp(c.y, 0, h - 1)));
        continue;
      }
      // Blur painting is not part of NaiveBrush, so its formula is written out here. The tone and
      // colour settings play no part in it.
      const double r2 = double(c.r) * c.r;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double d2 = double(x - c.x) * (x - c.x) + double(y - c.y) * (y - c.y);
          if (d2 >= r2) continue;
          const double t = d2 / r2;
          std::uint8_t& m = naive.Row(y)[x];
          // t grows from 0 at the centre to 1 at the rim. At half the radius t is 0.25, so the
          // pixel becomes three quarters blurred mask and one quarter old value. The second dab
          // starts from the first one's result and moves it closer still.
          m = static_cast<std::uint8_t>(std::min(255.0, RoundHalfEven((1 - t) * blured.Row(y)[x] + t * m)));
        }
    }
    EXPECT_EQ(fast, naive) << c.edge << c.lower << c.blur << " r " << c.r;
  }
}

TEST(PaintDab, EdgeSensitiveLimits) {
  // Reference hue 1 and brightness 99; hue 359 counts as 358 apart, brightness 69 as 30.
  const Rgb reference{255, 5, 0}, hue359{255, 0, 5}, dim30{178, 0, 0}, dim29{180, 0, 0};
  ASSERT_EQ(BrushColourOf(reference).Hue, 1);
  ASSERT_EQ(BrushColourOf(hue359).Hue, 359);
  ASSERT_EQ(BrushColourOf(dim30).Brightness, 69);
  ASSERT_EQ(BrushColourOf(dim29).Brightness, 70);
  // One row is enough: the pixels differ only in colour, and with a radius of 40 the distance
  // hardly weakens the profile over nine pixels.
  Bitmap src = Solid(9, 1, reference);
  const auto put = [&](int x, Rgb c) {
    src.Row(0)[3 * x] = c.b;
    src.Row(0)[3 * x + 1] = c.g;
    src.Row(0)[3 * x + 2] = c.r;
  };
  put(3, hue359);
  put(5, dim30);
  put(6, dim29);
  const TBrushSource source(src);
  Bitmap mask(9, 1, PixelFormat::Gray8);
  TDabBrush b;
  b.EdgeSensitive = true;
  TDabReference ref;
  PaintDab(mask, source, MakeToneTable(b.Tone), b, ref, 4, 0, 40);
  EXPECT_EQ(ref.Colour, reference);
  EXPECT_EQ(mask.Row(0)[4], 255);
  EXPECT_EQ(mask.Row(0)[3], 0);
  EXPECT_EQ(mask.Row(0)[5], 0);
  // At 29 apart in brightness and 1 in hue the factor is about 29/30 * 1/30, so the profile's 380
  // two pixels from the centre still comes to about 12.
  EXPECT_GT(mask.Row(0)[6], 0);
  // Alt holds the reference: a dab centred on the dim pixel still compares with it.
  Bitmap held(9, 1, PixelFormat::Gray8);
  // With Held set, the colour taken by the previous dab stays in ref, so the same ref object has
  // to be passed on.
  ref.Held = true;
  PaintDab(held, source, MakeToneTable(b.Tone), b, ref, 5, 0, 40);
  EXPECT_EQ(held.Row(0)[5], 0);
  EXPECT_EQ(held.Row(0)[4], 255);
  // A centre off the picture reads the nearest pixel.
  ref.Held = false;
  PaintDab(held, source, MakeToneTable(b.Tone), b, ref, -30, 0, 40);
  EXPECT_EQ(ref.Colour, reference);
}

// Centres at the borders and radii far larger than the 40 x 30 picture make most of these dabs
// stick out of the mask.
TEST(EraseDab, MatchesTheFormulasAndStaysInside) {
  const Bitmap src = Noise(40, 30, PixelFormat::Bgr24, 11);
  const TBrushSource source(src);
  struct Case { TToneRange tone; TColourRange colour; bool hard; int x, y, r; };
  for (const Case& c : {Case{TToneRange::FullRange, TColourRange::AllColors, false, 20, 15, 10},
                        Case{TToneRange::Highlights, TColourRange::ExceptSkinColors, false, 39, 15, 25},
                        Case{TToneRange::Shadows, TColourRange::SkinColors, true, 39, 29, 8},
                        Case{TToneRange::Midtones, TColourRange::AllColors, true, 0, 0, 400},
                        // wide enough to split their rows over the band runner
                        Case{TToneRange::FullRange, TColourRange::SkinColors, false, 10, 12, 260},
                        Case{TToneRange::Highlights, TColourRange::AllColors, false, 30, 5, 300}}) {
    Bitmap fast = Noise(40, 30, PixelFormat::Gray8, 5), naive = fast;
    EraseDab(fast, source, MakeToneTable(c.tone), c.colour, c.hard, c.x, c.y, c.r);
    NaiveBrush::Erase(naive, src, c.tone, c.colour, c.hard, c.x, c.y, c.r);
    EXPECT_EQ(fast, naive);
  }
  // Ctrl erases to 0 whatever the tone range.
  Bitmap full(40, 30, PixelFormat::Gray8);
  std::fill(full.Data(), full.Data() + full.SizeBytes(), 255);
  EraseDab(full, source, MakeToneTable(TToneRange::Highlights), TColourRange::AllColors, true, 20, 15, 5);
  EXPECT_EQ(full.Row(15)[20], 0);
  // This pixel is exactly 5 from the centre, equal to the radius: the rim belongs to the erased
  // circle.
  EXPECT_EQ(full.Row(15)[25], 0);
}

TEST(ClearMaskInRange, KeepsTheToneFloor) {
  Bitmap src = Solid(4, 1, {51, 51, 51});  // brightness 20
  const TBrushSource source(src);
  Bitmap mask(4, 1, PixelFormat::Gray8);
  mask.Row(0)[0] = 250;
  mask.Row(0)[1] = 100;
  // Clearing only lowers values: 250 comes down to the floor of 80 * 2.55 = 204, while 100 is
  // already below it and stays.
  ClearMaskInRange(mask, source, MakeToneTable(TToneRange::Highlights), TColourRange::AllColors);
  EXPECT_EQ(mask.Row(0)[0], 204);
  EXPECT_EQ(mask.Row(0)[1], 100);
  ClearMaskInRange(mask, source, MakeToneTable(TToneRange::FullRange), TColourRange::ExceptSkinColors);
  EXPECT_EQ(mask.Row(0)[0], 204);  // grey is a skin colour
  ClearMaskInRange(mask, source, MakeToneTable(TToneRange::FullRange), TColourRange::AllColors);
  EXPECT_EQ(mask.Row(0)[0], 0);
}

TEST(Strokes, SpacingDirtyRectAndMapping) {
  std::vector<std::pair<int, int>> dabs;
  const auto collect = [&](int x, int y) { dabs.emplace_back(x, y); };
  // A previous point of (-1, -1) marks the start of a stroke, which gives a single dab at the new
  // point.
  ForEachStrokeDab(-1, -1, 5, 6, 40, collect);
  EXPECT_EQ(dabs, (std::vector<std::pair<int, int>>{{5, 6}}));
  // A short horizontal move still lays a dab.
  dabs.clear();
  ForEachStrokeDab(10, 10, 12, 10, 40, collect);
  EXPECT_EQ(dabs, (std::vector<std::pair<int, int>>{{12, 10}}));
  dabs.clear();
  ForEachStrokeDab(0, 0, 40, 0, 10, collect);  // n = 12
  // Twelve steps of 40 / 12 = 3.33 pixels: the first dab lands at 3 and the last exactly on the
  // end. The starting point gets no dab, as the previous move already laid one there.
  ASSERT_EQ(dabs.size(), 12u);
  EXPECT_EQ(dabs.back(), (std::pair<int, int>{40, 0}));
  EXPECT_EQ(dabs[0], (std::pair<int, int>{3, 0}));

  // The rectangle's right and bottom edges are inclusive: 5 + 10 = 15, while 5 - 10 is cut off at
  // 0.
  EXPECT_EQ(DabDirtyRect(5, 5, -1, -1, 10, 100, 50), (Rect{0, 0, 15, 15}));
  // Covers the dabs at both points: the left edge is 80 - 10 = 70 and the top 40 - 10 = 30, with
  // the far sides cut to the last pixel, 99 and 49.
  EXPECT_EQ(DabDirtyRect(95, 45, 80, 40, 10, 100, 50), (Rect{70, 30, 99, 49}));
  EXPECT_TRUE(DabDirtyRect(500, 500, -1, -1, 10, 100, 50).Empty());

  EXPECT_EQ(MaskPixelOf({33, 44}, true, {}, 10, 10), (TViewPoint{33, 44}));
  // The point lies halfway across a view 200 wide and 100 high that starts at (10, 10), so it maps
  // to the middle of the 400 x 200 mask.
  EXPECT_EQ(MaskPixelOf({110, 60}, false, {10, 10, 210, 110}, 400, 200), (TViewPoint{200, 100}));
  EXPECT_EQ(PenRadius(40, true, 0), 10);
  EXPECT_EQ(PenRadius(40, true, 1), 40);
  EXPECT_EQ(PenRadius(40, false, 0), 40);
  // A pressure that is not a number, or is above 1, counts as full pressure.
  EXPECT_EQ(PenRadius(40, true, std::nan("")), 40);
  EXPECT_EQ(PenRadius(40, true, 7), 40);
  // A quarter of 1 would round to 0, and the profile divides by the radius, so it stays at least
  // 1.
  EXPECT_EQ(PenRadius(1, true, 0), 1);
}

}  // namespace
}  // namespace quintaro
