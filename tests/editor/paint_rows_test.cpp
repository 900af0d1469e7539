/*
 * Checks that the fast row routines of the brushes give exactly what their plain forms give. Each
 * test feeds both forms the same input and compares the whole rows with no tolerance. The spans,
 * colour ranges and pixel counts cover mirrored, short and uneven rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "editor/brushes/brush_colour.h"
#include "editor/brushes/dab_rows.h"
#include "editor/brushes/paint_rows.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

// Rows right of the centre, across it (mirrored either way), left of it, short and long.
struct TSpan {
  // first is the offset of the leftmost pixel from the centre and count the row's length: {-40,
  // 81} runs from -40 to 40, {-60, 30} from -60 to -31.
  int first, count;
};
constexpr TSpan kSpans[] = {{0, 1}, {-1, 3}, {-40, 81}, {-13, 50}, {-60, 30}, {5, 17}, {-37, 38}, {-2, 1}, {-129, 200}};

TEST(PaintRows, FallAndBlurRatiosGiveThePlainValues) {
  for (const TSpan& s : kSpans)
    for (double dy2 : {0.0, 49.0, 1600.0}) {
      std::vector<double> fast(s.count), plain(s.count);
      FallRow(fast.data(), s.first, s.count, dy2, 400.0 / 130);
      FallRowPlain(plain.data(), s.first, s.count, dy2, 400.0 / 130);
      ASSERT_EQ(fast, plain) << s.first << " " << s.count;
      std::vector<double> t(s.count), keep(s.count), tPlain(s.count), keepPlain(s.count);
      BlurRatios(t.data(), keep.data(), s.first, s.count, dy2, 130.0 * 130);
      BlurRatiosPlain(tPlain.data(), keepPlain.data(), s.first, s.count, dy2, 130.0 * 130);
      ASSERT_EQ(t, tPlain) << s.first << " " << s.count;
      ASSERT_EQ(keep, keepPlain) << s.first << " " << s.count;
    }
}

TEST(PaintRows, VectorFormMatchesThePlainFormInEveryWay) {
  SKIP_WITHOUT_VECTOR_FORM(PaintRowHasVectorForm(), "AVX2");
  std::mt19937 rng(12);
  struct TWay {
    TToneRange tone;
    bool edge, lower;
  };
  // The full range leaves the weight out of the vector form; the others read it.
  std::vector<TWay> ways;
  // Two tones, two edge and two lower settings make 8 ways; with 3 colour ranges and 7 counts that
  // is 168 rows.
  for (TToneRange tone : {TToneRange::FullRange, TToneRange::Midtones})
    for (bool edge : {false, true})
      for (bool lower : {false, true}) ways.push_back({tone, edge, lower});
  for (const TWay& way : ways) {
    const TToneTable tones = MakeToneTable(way.tone);
    // An AVX2 register holds four doubles, so a count of 4 is one full step, 5 leaves one pixel
    // over, 31 three and 130 two, while 0, 1 and 3 do not fill one.
    for (TColourRange range : {TColourRange::AllColors, TColourRange::SkinColors, TColourRange::ExceptSkinColors})
      for (int count : {0, 1, 3, 4, 5, 31, 130}) {
        TBrushColour reference;
        reference.Hue = static_cast<int>(rng() % 360);
        reference.Brightness = static_cast<int>(rng() % 100);
        const TPaintTerms p =
            MakePaintTerms(static_cast<int>(rng() % 256), way.lower ? 0.013 : 0.01, reference, tones);
        std::vector<std::uint16_t> hue(count);
        std::vector<std::uint8_t> bright(count), fast(count);
        std::vector<double> fall(count);
        // 330 plus 0 to 59, modulo 360, is an offset of -30 to +29 reached without a negative
        // number: a reference hue of 10 gives 340 to 359 and 0 to 39.
        for (int i = 0; i < count; ++i) {
          // Hues near the reference, so the edge test passes and fails.
          hue[i] = static_cast<std::uint16_t>((p.refHue + 330 + rng() % 60) % 360);
          bright[i] = static_cast<std::uint8_t>(rng() % 100);
          fast[i] = static_cast<std::uint8_t>(rng());
          fall[i] = 400 - (rng() % 4000) / 10.0;  // a whole circle's fall, centre to edge and past it
        }
        // Painting works in place, so the copy is taken before PaintRow changes fast; both forms
        // start from the same random bytes.
        std::vector<std::uint8_t> plain = fast;
        const TPaintWay paint{way.edge, way.lower, range};
        PaintRow(paint, fast.data(), hue.data(), bright.data(), fall.data(), count, p);
        PaintRowPlain(paint, plain.data(), hue.data(), bright.data(), fall.data(), count, p);
        ASSERT_EQ(fast, plain) << static_cast<int>(way.tone) << way.edge << way.lower << static_cast<int>(range)
                               << " " << count;
      }
  }
}

}  // namespace
}  // namespace quintaro
