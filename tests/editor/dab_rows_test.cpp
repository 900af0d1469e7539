/*
 * Checks the brush code against slow, simple computations of the same result. The row tests run a
 * fast form and its plain form on identical random bytes and require equal output. The dab and
 * mask tests paint one copy of a noise mask with the real code and recompute the other pixel by
 * pixel from the formula. Both copies start equal, so pixels that should stay untouched are
 * compared too. Fixed seeds make a failure repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "editor/brushes/brush_dabs.h"
#include "editor/brushes/dab_rows.h"
#include "editor/brushes/dab_stamp.h"
#include "platform/numeric.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

// Keeps the low byte of each generator output. Callers use different seeds for the different
// operands, so that swapped arguments would change the result.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

Bitmap Noise(int w, int h, PixelFormat format, unsigned seed) {
  Bitmap b(w, h, format);
  const std::vector<std::uint8_t> bytes = RandomBytes(b.SizeBytes(), seed);
  std::copy(bytes.begin(), bytes.end(), b.Data());
  return b;
}

// Needs a 24-bit bitmap; the bytes are stored blue first and are handed over as red, green, blue.
TBrushColour ColourAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return BrushColourOf({p[2], p[1], p[0]});
}

// The second comparison serves both remaining ranges: hue 30 passes for SkinColors (true == true),
// and hue 31 passes for ExceptSkinColors (false == false).
bool Passes(TColourRange c, int hue) {
  return c == TColourRange::AllColors || (c == TColourRange::SkinColors) == (hue <= 30);
}

// The counts cover the vector blocks, their tails and nothing at all.
constexpr int kCounts[] = {0, 1, 15, 16, 17, 63, 64, 130, 257};

TEST(DabRows, StampRowVectorFormMatchesThePlainForm) {
  // The rows are updated in place, so each form gets its own copy of the target while s and key
  // are shared.
  for (TStampOp op : {TStampOp::Raise, TStampOp::Lower})
    for (TColourRange range : {TColourRange::AllColors, TColourRange::SkinColors, TColourRange::ExceptSkinColors})
      for (int count : kCounts) {
        const auto s = RandomBytes(count, 1), key = RandomBytes(count, 2);
        auto fast = RandomBytes(count, 3), plain = fast;
        StampRow(op, range, fast.data(), s.data(), key.data(), count);
        StampRowPlain(op, range, plain.data(), s.data(), key.data(), count);
        ASSERT_EQ(fast, plain) << static_cast<int>(op) << static_cast<int>(range) << " " << count;
      }
}

TEST(DabRows, LowerRowByKeyVectorFormMatchesThePlainForm) {
  SKIP_WITHOUT_VECTOR_FORM(LowerRowByKeyHasVectorForm(), "AVX-512 VBMI");
  // 256 entries give every possible key byte a valid index.
  const auto table = RandomBytes(256, 4);
  for (int count : kCounts) {
    const auto key = RandomBytes(count, 5);
    auto fast = RandomBytes(count, 6), plain = fast;
    LowerRowByKey(fast.data(), key.data(), table.data(), count);
    LowerRowByKeyPlain(plain.data(), key.data(), table.data(), count);
    ASSERT_EQ(fast, plain) << count;
  }
}

TEST(DabRows, BlurRowVectorFormMatchesThePlainForm) {
  SKIP_WITHOUT_VECTOR_FORM(BlurRowHasVectorForm(), "AVX2");
  std::mt19937 rng(8);
  for (int count : kCounts) {
    // Ratios with exact halves among them (d^2 / R^2 for an even R^2).
    std::vector<double> t(count), keep(count);
    // t runs from 0 to 1 inclusive in steps of 1/400. At t = 0.5, mixing 10 and 13 gives exactly
    // 11.5, where a different rounding rule in one form would show.
    for (int i = 0; i < count; ++i) {
      t[i] = static_cast<double>(rng() % 401) / 400;
      keep[i] = 1 - t[i];
    }
    const auto b = RandomBytes(count, 9);
    auto fast = RandomBytes(count, 10), plain = fast;
    BlurRow(fast.data(), b.data(), keep.data(), t.data(), count);
    BlurRowPlain(plain.data(), b.data(), keep.data(), t.data(), count);
    ASSERT_EQ(fast, plain) << count;
  }
}

TEST(DabStamp, ValuesByDistanceFollowTheFormulaInBothDirections) {
  // The cast truncates: d = 4 gives 247.6 and so 247. Falling reaches 0 near d = 4750 and rising
  // reaches 255 at d = 1785, so the 5000 case also covers both flat ends.
  const auto falling = [](long long d) { return static_cast<int>(std::max(0.0, 255 - std::sqrt(double(d)) * 3.7)); };
  const auto rising = [](long long d) { return static_cast<int>(std::min(255.0, d / 7.0)); };
  for (long long last : {0LL, 1LL, 99LL, 5000LL}) {
    const auto down = ValuesByDistance(last, falling), up = ValuesByDistance(last, rising);
    // The table includes its last distance, so last = 0 still has one entry.
    for (long long d = 0; d <= last; ++d) {
      ASSERT_EQ(down[d], falling(d)) << d;
      ASSERT_EQ(up[d], rising(d)) << d;
    }
  }
}

// Full-flow dabs over the full tone range in every colour range, with radii that change from
// dab to dab (the kept stamps), clipped at every edge.
TEST(PaintDab, FullFlowStampsMatchTheFormulaInEveryColourRange) {
  const int w = 90, h = 70;
  const Bitmap src = Noise(w, h, PixelFormat::Bgr24, 21);
  const TBrushSource source(src);
  const TToneTable tones = MakeToneTable(TToneRange::FullRange);
  struct Dab { int x, y, r, strength; };
  // The first dab returns as the fourth, after other sizes, so a kept stamp must still be right
  // when used again. One centre lies outside the picture, and radius 1 touches only its centre
  // pixel.
  const Dab dabs[] = {{45, 35, 30, 255}, {0, 0, 17, 200}, {89, 69, 50, 255}, {45, 35, 30, 255}, {-5, 30, 12, 77},
                      {60, 10, 1, 255}};
  for (TColourRange range : {TColourRange::AllColors, TColourRange::SkinColors, TColourRange::ExceptSkinColors}) {
    // The mask is carried from dab to dab, so overlapping dabs build on each other in both copies.
    Bitmap fast = Noise(w, h, PixelFormat::Gray8, 22), naive = fast;
    for (const Dab& d : dabs) {
      TDabBrush brush;
      brush.Colour = range;
      brush.Strength = d.strength;
      TDabReference ref;
      PaintDab(fast, source, tones, brush, ref, d.x, d.y, d.r);
      // The value falls from 400 at the centre to 0 at the radius and is cut at 255, which leaves
      // a flat core. With radius 50, q is 8: distance 10 gives 320, cut to 255, and distance 30
      // gives 160.
      const double q = 400.0 / d.r, s = d.strength / 255.0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double d2 = double(x - d.x) * (x - d.x) + double(y - d.y) * (y - d.y);
          // The rim itself is excluded, and the hue comes from the source picture, not from the
          // mask.
          if (d2 >= double(d.r) * d.r || !Passes(range, ColourAt(src, x, y).Hue)) continue;
          const double n = std::min(400 - std::sqrt(d2) * q, 255.0) * s;
          std::uint8_t& c = naive.Row(y)[x];
          // A dab only raises the mask: where the old value is higher it stays, so repeating a dab
          // changes nothing.
          c = static_cast<std::uint8_t>(std::max<double>(c, std::min(255.0, RoundHalfEven(n))));
        }
    }
    EXPECT_EQ(fast, naive) << static_cast<int>(range);
  }
}

TEST(PaintDab, BlurPaintingMovesTowardTheBluredMask) {
  const int w = 50, h = 40;
  const Bitmap src = Noise(w, h, PixelFormat::Bgr24, 31);
  const TBrushSource source(src);
  const Bitmap blured = Noise(w, h, PixelFormat::Gray8, 32);
  struct Dab { int x, y, r; };
  Bitmap fast = Noise(w, h, PixelFormat::Gray8, 33), naive = fast;
  for (const Dab& d : {Dab{25, 20, 14}, Dab{2, 38, 20}, Dab{49, 0, 6}, Dab{25, 20, 2}}) {
    TDabBrush brush;
    brush.BlurPainting = true;
    // The brush holds a pointer, so the blurred mask has to stay alive while the dab is painted.
    brush.BluredMask = &blured;
    TDabReference ref;
    PaintDab(fast, source, MakeToneTable(TToneRange::FullRange), brush, ref, d.x, d.y, d.r);
    const double r2 = double(d.r) * d.r;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double d2 = double(x - d.x) * (x - d.x) + double(y - d.y) * (y - d.y);
        if (d2 >= r2) continue;
        // The weight follows the squared distance. With radius 20, a pixel 10 away has t = 0.25
        // and takes three quarters of the blurred value and a quarter of its own; the centre takes
        // the blurred value entirely.
        const double t = d2 / r2;
        std::uint8_t& c = naive.Row(y)[x];
        // Unlike a full-flow stamp, this can lower the mask as well as raise it.
        c = static_cast<std::uint8_t>(std::min(255.0, RoundHalfEven((1 - t) * blured.Row(y)[x] + t * c)));
      }
  }
  EXPECT_EQ(fast, naive);
}

TEST(ClearMaskInRange, MatchesTheFloorsInEveryRange) {
  // A 64-byte block goes twice into 131 and leaves 3 bytes over.
  const int w = 131, h = 9;  // rows longer than a vector block, with a tail
  const Bitmap src = Noise(w, h, PixelFormat::Bgr24, 41);
  const TBrushSource source(src);
  for (TToneRange tone : {TToneRange::FullRange, TToneRange::Highlights, TToneRange::Midtones, TToneRange::Shadows})
    for (TColourRange range : {TColourRange::AllColors, TColourRange::SkinColors, TColourRange::ExceptSkinColors}) {
      const TToneTable tones = MakeToneTable(tone);
      Bitmap fast = Noise(w, h, PixelFormat::Gray8, 42), naive = fast;
      ClearMaskInRange(fast, source, tones, range);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const TBrushColour p = ColourAt(src, x, y);
          if (!Passes(range, p.Hue)) continue;
          std::uint8_t& c = naive.Row(y)[x];
          // Clearing only lowers: with a floor of 120.5, rounded half to even to 120, a mask value
          // of 200 becomes 120 and one of 50 stays. Negative floors count as 0.
          c = static_cast<std::uint8_t>(std::min<double>(c, RoundHalfEven(std::max(0.0, tones.Floor[p.Brightness]))));
        }
      EXPECT_EQ(fast, naive) << static_cast<int>(tone) << static_cast<int>(range);
    }
}

}  // namespace
}  // namespace quintaro
